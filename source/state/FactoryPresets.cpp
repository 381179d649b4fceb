/*
 * Looks up the preset files compiled into the binary resources. It provides the fixed list of
 * shipped presets with their Factory/ targets, a resource's raw bytes or validated text by file
 * name, and the names of every valid embedded preset. It also holds the rule for which manifest
 * paths may be used. A preset text is valid only when it parses as XML into a tree of the plugin's
 * parameter tree type.
 */
#include "state/FactoryPresets.h"

#include "processor/params/ParameterIds.h"

#include <BinaryData.h>
#include <juce_data_structures/juce_data_structures.h>

namespace kol::state
{
namespace
{
bool isPresetResourceName (const juce::String& resourceName)
{
    // Resource identifiers ending in "_mur", in any letter case, are treated as presets.
    return resourceName.endsWithIgnoreCase ("_mur");
}

juce::MemoryBlock resourceBytes (const char* resourceName)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, size);

    // A missing resource or a non-positive size gives an empty block.
    if (data == nullptr || size <= 0)
        return {};

    return { data, (size_t) size };
}

juce::String validPresetTextOf (const char* resourceName)
{
    const auto bytes = resourceBytes (resourceName);
    auto text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    // Text that fails validation is returned as an empty string, which callers treat as no preset.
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
    // An exact match on the resource identifier is tried first, then a case-insensitive match on
    // the original file name; both return the bytes of the matching resource.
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

juce::StringArray collectEmbeddedPresets()
{
    juce::StringArray names;

    // A name is listed once even if several valid resources share it, and only preset resources
    // whose text validates are counted.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (isPresetResourceName (BinaryData::namedResourceList[i])
            && validPresetTextOf (BinaryData::namedResourceList[i]).isNotEmpty())
            names.addIfNotAlreadyThere (BinaryData::originalFilenames[i]);

    // The names are sorted ignoring letter case.
    names.sort (true);
    return names;
}

bool isAcceptableManifestPath (const juce::String& relativePath)
{
    // For example, "Factory/Kick.mur" is accepted. A path with no folder, a trailing "/", "..", a
    // ":" or a leading "User/" in any letter case is rejected.
    return relativePath.isNotEmpty()
        && relativePath.containsChar ('/')
        && ! relativePath.endsWithChar ('/')
        && ! relativePath.contains ("..")
        && ! relativePath.containsChar (':')
        && ! relativePath.startsWithIgnoreCase ("User/");
}
} // namespace kol::state
