#pragma once

#include "state/FactoryPresets.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace kol::state
{
// Puts the embedded factory presets on disk and keeps the Factory folder in step with the
// shipped-preset manifest. A preset manager runs it at start-up.
class FactoryPresetSync
{
public:
    // The presets folder holds the manifest; the factory folder receives the presets. Invalid
    // folders (no application-data folder) make every step fail without touching the disk.
    FactoryPresetSync (const juce::File& presetsFolder, const juce::File& factoryFolder);

    // Installs the embedded presets once per process (Default.mur always rewritten, the others only
    // when missing), then syncs the presets folder against the delivered list.
    void run() const;

    // Writes the text as <factory folder>/<fileName>; an existing file is kept unless overwrite is set.
    bool installEmbeddedPreset (const juce::String& fileName, const juce::String& presetText, bool overwrite) const;

    // Restores every delivered preset below root whose file differs from its embedded bytes. Only
    // when all are in place, deletes the files of old manifest lines that are no longer delivered
    // (never anything outside root/Factory, and on a file system that ignores letter case never a
    // file that a delivered path names in other letters), then rewrites the manifest. Publishes the
    // outcome in factoryPresetSyncFailed.
    static ShippedPresetSync syncShippedPresets (const juce::File& root, const std::vector<ShippedPreset>& presets);

    // Trimmed, "\" as "/", no leading "/", no "//".
    static juce::String normaliseRelativePath (const juce::String& path);

private:
    const juce::File presetsFolder, factoryFolder;
};
} // namespace kol::state
