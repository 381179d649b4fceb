#include "state/PresetManager.h"

#include "processor/ParameterIds.h"
#include "state/AtomicFile.h"

#include <BinaryData.h>

namespace kol::presets
{
namespace
{
bool isPresetResourceName (const juce::String& resourceName)
{
    return resourceName.endsWithIgnoreCase ("_mur");
}

juce::MemoryBlock resourceBytes (const char* resourceName)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, size);

    if (data == nullptr || size <= 0)
        return {};

    return { data, (size_t) size };
}

juce::String validPresetTextOf (const char* resourceName)
{
    const auto bytes = resourceBytes (resourceName);
    auto text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    return isValidEmbeddedPreset (text) ? text : juce::String();
}
} // namespace

std::vector<ShippedPreset> makeShippedPresetList()
{
    static constexpr const char* fileNames[] {
        "Bass But Bigger.mur", "Bass Grind.mur", "Clanky Bass.mur", "Default.mur", "El Basico.mur",
        "Fat Snare.mur", "Guitar Presence.mur", "Huge Drum Rooms.mur", "Kick Click.mur",
        "Kick Drum Enlarger.mur", "Low End Mess.mur", "Push Dem Mids.mur", "Rat Parade.mur",
        "Kolageddon.mur"
    };

    std::vector<ShippedPreset> presets;

    for (const auto* fileName : fileNames)
        presets.push_back ({ fileName, juce::String ("Factory/") + fileName });

    return presets;
}

bool isValidEmbeddedPreset (const juce::String& presetText)
{
    if (presetText.isEmpty())
        return false;

    const auto xml = juce::parseXML (presetText);
    return xml != nullptr && juce::ValueTree::fromXml (*xml).hasType (kol::params::treeType);
}

juce::MemoryBlock findShippedPresetData (const juce::String& fileName)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (fileName == BinaryData::namedResourceList[i])
            return resourceBytes (BinaryData::namedResourceList[i]);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (fileName.equalsIgnoreCase (BinaryData::originalFilenames[i]))
            return resourceBytes (BinaryData::namedResourceList[i]);

    return {};
}

juce::String embeddedPresetText (const juce::String& originalFileName)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (isPresetResourceName (BinaryData::namedResourceList[i])
            && originalFileName.equalsIgnoreCase (BinaryData::originalFilenames[i]))
            return validPresetTextOf (BinaryData::namedResourceList[i]);

    return {};
}

bool isAcceptableManifestPath (const juce::String& relativePath)
{
    return relativePath.isNotEmpty()
        && relativePath.containsChar ('/')
        && ! relativePath.endsWithChar ('/')
        && ! relativePath.contains ("..")
        && ! relativePath.containsChar (':')
        && ! relativePath.startsWithIgnoreCase ("User/");
}
} // namespace kol::presets

using namespace kol::presets;

namespace
{
// Publishes the outcome of a sync however it is left.
struct SyncOutcomePublisher
{
    const ShippedPresetSync& sync;
    ~SyncOutcomePublisher() { factoryPresetSyncFailed.store (sync.incomplete()); }
};

bool prepareRootFolder (const juce::File& root)
{
    if (root.getFullPathName().isEmpty())
        return false;

    if (! root.isDirectory() && (! root.createDirectory() || ! root.isDirectory()))
        return false;

    return root.hasWriteAccess();
}

juce::StringArray readManifestLines (const juce::File& manifest)
{
    juce::StringArray lines;

    if (manifest.existsAsFile())
        lines.addLines (manifest.loadFileAsString());

    return lines;
}

juce::String manifestText (juce::StringArray paths)
{
    if (paths.isEmpty())
        return {};

    paths.sortNatural();
    return paths.joinIntoString ("\n") + "\n";
}
} // namespace

juce::StringArray PresetManager::collectEmbeddedPresets()
{
    juce::StringArray names;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (isPresetResourceName (BinaryData::namedResourceList[i])
            && validPresetTextOf (BinaryData::namedResourceList[i]).isNotEmpty())
            names.addIfNotAlreadyThere (BinaryData::originalFilenames[i]);

    names.sort (true);
    return names;
}

bool PresetManager::installEmbeddedPreset (const juce::String& fileName, const juce::String& presetText, bool overwrite)
{
    if (! hasFolders())
        return false;

    const auto target = factoryFolder.getChildFile (fileName);

    if (! overwrite && target.existsAsFile())
        return true;

    if (presetText.isEmpty() || ! ensurePresetParent (target).succeeded())
        return false;

    return writeFileAtomically (target, presetText.toRawUTF8(), presetText.getNumBytesAsUTF8()) == AtomicWriteResult::written
        && target.getSize() > 0;
}

ShippedPresetSync PresetManager::syncShippedPresets (const juce::File& root, const std::vector<ShippedPreset>& presets)
{
    ShippedPresetSync sync;
    const SyncOutcomePublisher publisher { sync };

    if (! prepareRootFolder (root))
    {
        sync.failed = 1;
        return sync;
    }

    const auto manifest = root.getChildFile (shippedPresetManifestName);
    const auto oldLines = readManifestLines (manifest);
    juce::StringArray newPaths;

    for (const auto& preset : presets)
    {
        const auto path = normaliseRelativePath (preset.target);

        if (! isAcceptableManifestPath (path))
        {
            ++sync.failed;
            continue;
        }

        newPaths.addIfNotAlreadyThere (path);

        const auto data = findShippedPresetData (preset.fileName);

        if (data.isEmpty())
        {
            ++sync.missing;
            continue;
        }

        const auto target = root.getChildFile (path);

        if (! target.isAChildOf (root))
        {
            ++sync.failed;
            continue;
        }

        if (fileContentEquals (target, data.getData(), data.getSize()))
            continue;

        if (! writeFileReplacing (target, data.getData(), data.getSize()))
            ++sync.failed;
    }

    if (sync.missing > 0 || sync.failed > 0)
        return sync;

    // Only files inside the Factory folder are ever removed, whatever a manifest line says.
    const auto factory = root.getChildFile ("Factory");

    for (const auto& line : oldLines)
    {
        const auto path = normaliseRelativePath (line);

        if (! isAcceptableManifestPath (path) || newPaths.contains (path))
            continue;

        const auto stale = root.getChildFile (path);

        if (stale.isAChildOf (factory) && stale.existsAsFile() && ! stale.deleteFile())
            ++sync.deleteFailed;
    }

    if (sync.deleteFailed > 0)
        return sync;

    const auto text = manifestText (newPaths);
    sync.manifestWritten = writeFileReplacing (manifest, text.toRawUTF8(), text.getNumBytesAsUTF8());

    if (! sync.manifestWritten)
        ++sync.failed;

    return sync;
}

juce::String PresetManager::normaliseRelativePath (const juce::String& path)
{
    auto text = path.trim().replaceCharacter ('\\', '/');

    while (text.startsWithChar ('/'))
        text = text.substring (1);

    while (text.contains ("//"))
        text = text.replace ("//", "/");

    return text;
}

void PresetManager::runFactoryStartUp()
{
    bool notYetInstalled = false;

    if (embeddedPresetsInstalled.compare_exchange_strong (notYetInstalled, true))
        for (const auto& fileName : collectEmbeddedPresets())
            installEmbeddedPreset (fileName, embeddedPresetText (fileName), fileName.equalsIgnoreCase ("Default.mur"));

    syncShippedPresets (presetsFolder, makeShippedPresetList());

    if (hasFolders() && ! defaultPresetFile().existsAsFile())
        saveDefaultPreset();
}
