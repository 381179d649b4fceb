/*
 * Keeps preset files under the presets folder and moves them into and out of the live parameter
 * state. Loading reads a bounded file; readPresetTree then parses, validates, migrates and
 * completes it; applyPresetTree raises the load flags, keeps the live bypass and replaces the
 * state. Saving copies the live state, strips the slot attributes, stamps the sentinel version and
 * writes the file atomically. Each failure returns a numbered PresetResult. Ids are paths relative
 * to the presets folder, and names are cleaned so that each one maps to a single file.
 */
#include "state/PresetManager.h"

#include "platform/AppDataFolder.h"
#include "processor/params/ParameterIds.h"
#include "state/AtomicFile.h"
#include "state/BoundedXml.h"
#include "state/ParameterTree.h"

namespace
{
constexpr int maxPresetNameLength = 64;
constexpr const char* invalidNameMessage = "Preset name is invalid.";
constexpr const char* unusableNameMessage = "This preset name can't be used. Please choose another name.";

// Removes trailing dots and blanks and every ".mur" extension that they uncover, so that the name
// plus ".mur" is the file that a save under this name writes.
juce::String withoutTrailingDotsOrExtension (juce::String text)
{
    // Each pass trims the text first. For example, "Mix.mur. " trims to "Mix.mur.", loses the dot
    // to give "Mix.mur", and loses the extension to give "Mix".
    for (;;)
    {
        text = text.trim();

        if (text.endsWithChar ('.'))
            text = text.dropLastCharacters (1);
        else if (text.endsWithIgnoreCase (PresetManager::presetExtension))
            text = text.dropLastCharacters (4);
        else
            return text;
    }
}

bool isForbiddenNameCharacter (juce::juce_wchar c)
{
    // Control characters below 32, and characters that Windows forbids in file names, are replaced
    // with blanks.
    return c < 32 || juce::String ("\"*/:<>?\\|").containsChar (c);
}

juce::String cleanedPresetName (const juce::String& name)
{
    juce::String text;

    for (auto c : name.trim())
        text += isForbiddenNameCharacter (c) ? juce::juce_wchar (' ') : c;

    // Runs of blanks collapse to a single blank, so "a<>b" becomes "a  b" and then "a b".
    while (text.contains ("  "))
        text = text.replace ("  ", " ");

    return withoutTrailingDotsOrExtension (text);
}

// Leading decimal integer as the C library reads it, saturated far outside 1..9.
int leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    const auto negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    int value = 0;

    // The value is capped at 1000 so a long run of digits cannot overflow an int. Leading zeros
    // still count, so "0009" reads 9.
    while (juce::CharacterFunctions::isDigit (*p))
        value = juce::jmin (1000, value * 10 + (int) (*p++ - '0'));

    return negative ? -value : value;
}

// A component of dots and blanks that Windows may read as "." or ".." (it drops trailing dots and
// blanks) but the framework does not resolve. "." and ".." themselves are resolved by the framework.
bool isDotComponent (const juce::String& component)
{
    return component.isNotEmpty() && component.containsOnly (". ") && component != "." && component != "..";
}

bool hasDotComponent (const juce::String& slashPath)
{
    for (const auto& component : juce::StringArray::fromTokens (slashPath, "/", ""))
        if (isDotComponent (component))
            return true;

    return false;
}

// Reads at most limit + 1 bytes, so that a larger file is seen as too large without reading it all.
bool readBoundedFile (const juce::File& file, size_t limit, juce::MemoryBlock& bytes)
{
    // The size check refuses a large file before opening it. Reading limit + 1 bytes still catches
    // a file that grew after the check.
    if (file.getSize() > (juce::int64) limit)
        return false;

    juce::FileInputStream stream (file);

    if (stream.failedToOpen())
        return false;

    stream.readIntoMemoryBlock (bytes, (ssize_t) limit + 1);
    return bytes.getSize() <= limit;
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterTree,
                              const juce::String& makerFolder,
                              const juce::String& productFolder,
                              std::atomic<bool>* firstFlag,
                              std::atomic<bool>* secondFlag,
                              LoadCallback loadCallback)
    : parameters (parameterTree),
      firstStateLoadFlag (firstFlag),
      secondStateLoadFlag (secondFlag),
      onPresetLoaded (std::move (loadCallback))
{
    // With an empty base path the three folders stay default, and hasFolders then reports false.
    if (const auto base = kol::platform::roamingAppDataFolder(); base.getFullPathName().isNotEmpty())
    {
        presetsFolder = base.getChildFile (makerFolder).getChildFile (productFolder).getChildFile ("Presets");
        factoryFolder = presetsFolder.getChildFile ("Factory");
        userFolder = presetsFolder.getChildFile ("User");

        presetsFolder.createDirectory();
        factoryFolder.createDirectory();
        userFolder.createDirectory();
    }

    kol::state::FactoryPresetSync (presetsFolder, factoryFolder).run();

    // The default preset is written from the current live state, and only when no file exists yet,
    // so an existing default is never overwritten here.
    if (hasFolders() && ! defaultPresetFile().existsAsFile())
        saveDefaultPreset();
}

bool PresetManager::hasFolders() const noexcept
{
    return presetsFolder.getFullPathName().isNotEmpty();
}

juce::File PresetManager::defaultPresetFile() const
{
    return hasFolders() ? factoryFolder.getChildFile ("Default.mur") : juce::File();
}

juce::String PresetManager::presetIdForFile (const juce::File& file) const
{
    const auto path = file.getRelativePathFrom (presetsFolder).replaceCharacter ('\\', '/');
    // For example, <presets>/User/My Preset.mur gives "User/My Preset". A path without ".mur" is
    // returned whole.
    const auto extensionStart = path.lastIndexOf (presetExtension);
    return extensionStart >= 0 ? path.substring (0, extensionStart) : path;
}

//==============================================================================
juce::ValueTree PresetManager::readPresetTree (const void* data, size_t size, const juce::AudioProcessorValueTreeState& parameterTree)
{
    if (data == nullptr || size == 0 || size > maxPresetFileBytes)
        return {};

    const auto* text = static_cast<const char*> (data);
    // A leading UTF-8 byte order mark is skipped so the parser starts at the XML itself.
    const auto bomBytes = size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text) ? (size_t) 3 : (size_t) 0;
    const auto xml = kol::state::parseBoundedXml (text + bomBytes, size - bomBytes);

    if (xml == nullptr || ! kol::state::validateParamTree (*xml, parameterTree))
        return {};

    auto tree = juce::ValueTree::fromXml (*xml);

    // A tree whose type differs from the live state's type is rejected, even when validation
    // accepted it under another root tag.
    if (tree.getType() != parameterTree.state.getType())
        return {};

    // Migration runs before completion, so completion clamps and snaps the migrated off values
    // rather than the legacy ones.
    kol::state::migrateFilterOffSentinels (tree);

    if (! kol::state::completeParamTree (tree, parameterTree))
        return {};

    // The preset keeps no slot attributes, and the version stamp stops the tree from being
    // migrated again.
    kol::state::removeSlotAttributes (tree);
    tree.setProperty (kol::params::filterOffSentinelsVersionProperty, kol::params::filterOffSentinelsVersion, nullptr);
    return tree;
}

void PresetManager::applyPresetTree (juce::ValueTree tree)
{
    // Both flags are raised before replaceState. The guard lowers them in reverse order on every
    // exit path.
    for (auto* flag : { firstStateLoadFlag, secondStateLoadFlag })
        if (flag != nullptr)
            flag->store (true);

    const juce::ScopeGuard lowerFlags { [this]
    {
        for (auto* flag : { secondStateLoadFlag, firstStateLoadFlag })
            if (flag != nullptr)
                flag->store (false);
    } };

    // The live bypass is copied into the incoming tree as a plain value, so loading a preset
    // leaves bypass unchanged.
    if (auto* bypass = parameters.getParameter (kol::params::bypassOn))
        kol::state::setParamValue (tree, kol::params::bypassOn, bypass->convertFrom0to1 (bypass->getValue()));

    parameters.replaceState (tree);
}

juce::ValueTree PresetManager::readPresetFile (const juce::File& file) const
{
    if (! hasFolders() || file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return {};

    juce::MemoryBlock bytes;

    if (! readBoundedFile (file, maxPresetFileBytes, bytes))
        return {};

    return readPresetTree (bytes.getData(), bytes.getSize(), parameters);
}

bool PresetManager::loadPresetFile (const juce::File& file)
{
    auto tree = readPresetFile (file);

    if (! tree.isValid())
        return false;

    applyPresetTree (std::move (tree));

    // The callback receives the file's id only after the state has been replaced.
    if (onPresetLoaded)
        onPresetLoaded (presetIdForFile (file));

    return true;
}

void PresetManager::loadDefaultPreset()
{
    if (const auto file = defaultPresetFile(); file.existsAsFile())
        loadPresetFile (file);
}

//==============================================================================
PresetResult PresetManager::ensurePresetParent (const juce::File& target)
{
    // Code 2 means the parent folder could not be made. Code 3 means no write access, checked on
    // the existing file, or on its parent when the file does not exist yet.
    if (! kol::state::ensureParentFolder (target))
        return { 2, "Failed to create preset parent directory." };

    if (! (target.existsAsFile() ? target : target.getParentDirectory()).hasWriteAccess())
        return { 3, "Write access denied for preset target." };

    return {};
}

PresetResult PresetManager::writePresetFile (const juce::File& target)
{
    if (auto parent = ensurePresetParent (target); ! parent.succeeded())
        return parent;

    // The state is copied, so the live state keeps its slot attributes.
    auto state = parameters.copyState();
    kol::state::removeSlotAttributes (state);
    state.setProperty (kol::params::filterOffSentinelsVersionProperty, kol::params::filterOffSentinelsVersion, nullptr);

    const auto xml = state.createXml();

    if (xml == nullptr)
        return { 7, "Could not serialise preset state." };

    juce::MemoryOutputStream text;
    xml->writeTo (text);

    // Open failure returns code 4, nothing to write or a write failure returns code 5, and a
    // replace or verify failure falls through to code 6.
    switch (kol::state::writeFileAtomically (target, text.getData(), text.getDataSize()))
    {
        case kol::state::AtomicWriteResult::written:       return {};
        case kol::state::AtomicWriteResult::openFailed:    return { 4, "Failed to open temporary preset file." };
        case kol::state::AtomicWriteResult::nothingToWrite:
        case kol::state::AtomicWriteResult::writeFailed:   return { 5, "Failed while writing temporary preset file." };
        case kol::state::AtomicWriteResult::replaceFailed:
        case kol::state::AtomicWriteResult::verifyFailed:  break;
    }

    return { 6, "Failed to replace preset target with temporary file." };
}

PresetResult PresetManager::saveUserPreset (const juce::String& name, juce::String& savedId)
{
    JUCE_ASSERT_MESSAGE_THREAD
    savedId.clear();
    const auto trimmed = name.trim();

    if (trimmed.isEmpty())
        return { 1, "Preset name cannot be empty." };

    // The check ignores case, so "factory/x" is refused as well.
    if (trimmed.startsWithIgnoreCase ("Factory/"))
        return { 1, "Cannot save into Factory." };

    const auto id = "User/" + trimmed;
    const auto target = resolvePresetId (id);

    // The file must also be the one that an overwrite check of User/<name>.mur looks at.
    if (target.getFullPathName().isEmpty() || ! target.isAChildOf (userFolder)
        || target != userFolder.getChildFile (trimmed + presetExtension))
        return { 1, "Invalid user preset path." };

    if (auto written = writePresetFile (target); ! written.succeeded())
        return written;

    // The file is checked again after a successful write, and a missing or empty file returns code
    // 6.
    if (! target.existsAsFile() || target.getSize() < 1)
        return { 6, "We couldn't save your preset. Please try again." };

    savedId = id;
    return {};
}

void PresetManager::saveDefaultPreset()
{
    // The result is ignored, and nothing is written without folders.
    if (hasFolders())
        writePresetFile (defaultPresetFile());
}

//==============================================================================
juce::StringArray PresetManager::listPresets() const
{
    juce::StringArray ids;

    if (! hasFolders())
        return ids;

    // The search is recursive and follows symlinks without cycles. It includes .mur files outside
    // Factory and User.
    for (const auto& file : presetsFolder.findChildFiles (juce::File::findFiles, true, "*.mur",
                                                          juce::File::FollowSymlinks::noCycles))
        ids.add (presetIdForFile (file));

    // true makes the sort ignore case.
    ids.sort (true);
    return ids;
}

juce::File PresetManager::resolvePresetId (const juce::String& presetId) const
{
    if (! hasFolders())
        return {};

    // Backslashes become "/", and a trailing extension is cut so that "User/A" and "User/A.mur"
    // name the same file.
    auto text = presetId.trim().replaceCharacter ('\\', '/');

    if (text.endsWithIgnoreCase (presetExtension))
        if (const auto extensionStart = text.lastIndexOf (presetExtension); extensionStart >= 0)
            text = text.substring (0, extensionStart).trim();

    if (hasDotComponent (text))
        return {};

    juce::File file;

    if (text.containsChar ('/'))
    {
        file = presetsFolder.getChildFile (text + presetExtension);
    }
    else
    {
        const auto user = userFolder.getChildFile (text + presetExtension);
        const auto factory = factoryFolder.getChildFile (text + presetExtension);
        // The User file is chosen when it exists, or when neither file exists, so a new name
        // resolves into User. "Default", with only Factory/Default.mur present, gives the factory
        // file.
        file = user.existsAsFile() || ! factory.existsAsFile() ? user : factory;
    }

    // This final check rejects ids such as "../x" that getChildFile resolves outside the presets
    // folder.
    return file.isAChildOf (presetsFolder) ? file : juce::File();
}

bool PresetManager::deleteUserPreset (const juce::String& presetId) const
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto file = resolvePresetId (presetId);

    // A file that is already absent counts as success.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return true;

    // Only files inside User may be deleted. Factory files and files in other folders are refused.
    if (file.isAChildOf (factoryFolder) || ! file.isAChildOf (userFolder))
        return false;

    return file.deleteFile();
}

//==============================================================================
juce::String PresetManager::validatePresetName (const juce::String& name, juce::String& error)
{
    error.clear();
    auto text = cleanedPresetName (name);

    // After cutting to 64 characters the text is cleaned again, because the cut can leave trailing
    // dots, blanks or ".mur".
    if (text.length() > maxPresetNameLength)
        text = withoutTrailingDotsOrExtension (text.substring (0, maxPresetNameLength));

    if (text.isEmpty())
    {
        error = invalidNameMessage;
        return {};
    }

    // The upper-case form is checked, so "con" and "Com3 x" are both refused.
    if (isReservedDeviceName (text.toUpperCase()))
    {
        error = unusableNameMessage;
        return {};
    }

    return text;
}

bool isReservedDeviceName (const juce::String& upperCaseName)
{
    if (upperCaseName == "CON" || upperCaseName == "PRN" || upperCaseName == "AUX" || upperCaseName == "NUL")
        return true;

    if (! upperCaseName.startsWith ("COM") && ! upperCaseName.startsWith ("LPT"))
        return false;

    // "COM3" reads 3 and is reserved. "COM10" reads 10 and "COM" alone reads 0, and neither is
    // reserved.
    const auto number = leadingInteger (upperCaseName.substring (3));
    return number >= 1 && number <= 9;
}
