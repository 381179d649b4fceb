#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "state/FactoryPresetSync.h"
#include "state/PresetResult.h"

#include <atomic>
#include <functional>
#include <vector>

// The plug-in's preset files: the preset folders below the user's application-data folder, the
// factory presets, loading a preset into the live parameter tree, saving the live state, listing,
// resolving ids and naming. Message thread only.
//
// A preset id is a file's path below the presets folder with "/" separators and without ".mur",
// e.g. "Factory/Default" or "User/My Preset".
class PresetManager
{
public:
    using LoadCallback = std::function<void (const juce::String& presetId)>;

    // Creates the folders <app data>/<maker>/<product>/Presets{,/Factory,/User}, installs and syncs
    // the factory presets. Without an application-data folder nothing is created and every load,
    // save and listing fails or comes back empty.
    PresetManager (juce::AudioProcessorValueTreeState& parameters,
                   const juce::String& makerFolder,
                   const juce::String& productFolder,
                   std::atomic<bool>* firstStateLoadFlag,
                   std::atomic<bool>* secondStateLoadFlag,
                   LoadCallback onPresetLoaded);

    // Applies a preset file to the live tree (keeping the live bypass) and reports its id through
    // the callback. False, with nothing changed, when the file is missing, larger than
    // maxPresetFileBytes, or not a valid parameter tree.
    bool loadPresetFile (const juce::File& file);

    // The completed tree of a preset file, without applying it; an invalid tree when loadPresetFile
    // would refuse the file.
    juce::ValueTree readPresetFile (const juce::File& file) const;
    void loadDefaultPreset();

    PresetResult saveUserPreset (const juce::String& name, juce::String& savedId);
    PresetResult writePresetFile (const juce::File& target);
    static PresetResult ensurePresetParent (const juce::File& target);
    void saveDefaultPreset();

    // Ids of every preset file below the presets folder, sorted ignoring case.
    juce::StringArray listPresets() const;

    // The file of an id. A bare name is looked for in User, then Factory, else the User path.
    // An id that lies outside the presets folder, or that has a part of dots and blanks other than
    // "." and "..", gives an invalid file, which callers treat as missing.
    juce::File resolvePresetId (const juce::String& presetId) const;

    // Deletes the file of a user preset. True when no such file is left afterwards (also when there
    // was none); false when the id names a file outside the User folder or the deletion fails.
    bool deleteUserPreset (const juce::String& presetId) const;

    // Cleans a typed name; empty with the error set when it cannot be used. A clean name never ends
    // in ".mur", so User/<name>.mur is exactly the file that saveUserPreset writes.
    static juce::String validatePresetName (const juce::String& name, juce::String& error);

    // Parses preset file bytes into a completed tree ready to apply; an invalid tree when rejected.
    static juce::ValueTree readPresetTree (const void* data, size_t size,
                                           const juce::AudioProcessorValueTreeState& parameters);

    const juce::File& getPresetsFolder() const noexcept { return presetsFolder; }
    const juce::File& getFactoryFolder() const noexcept { return factoryFolder; }
    const juce::File& getUserFolder() const noexcept { return userFolder; }

    // Factory presets (kol::state::FactoryPresetSync does the work).
    static juce::StringArray collectEmbeddedPresets() { return kol::state::collectEmbeddedPresets(); }

    bool installEmbeddedPreset (const juce::String& fileName, const juce::String& presetText, bool overwrite) const
    {
        return kol::state::FactoryPresetSync (presetsFolder, factoryFolder).installEmbeddedPreset (fileName, presetText, overwrite);
    }

    static kol::state::ShippedPresetSync syncShippedPresets (const juce::File& root,
                                                               const std::vector<kol::state::ShippedPreset>& presets)
    {
        return kol::state::FactoryPresetSync::syncShippedPresets (root, presets);
    }

    static juce::String normaliseRelativePath (const juce::String& path)
    {
        return kol::state::FactoryPresetSync::normaliseRelativePath (path);
    }

    static constexpr size_t maxPresetFileBytes = 0x100000;
    static constexpr const char* presetExtension = ".mur";

private:
    bool hasFolders() const noexcept;
    juce::File defaultPresetFile() const;
    juce::String presetIdForFile (const juce::File& file) const;
    void applyPresetTree (juce::ValueTree tree);

    juce::AudioProcessorValueTreeState& parameters;
    std::atomic<bool>* firstStateLoadFlag;
    std::atomic<bool>* secondStateLoadFlag;
    LoadCallback onPresetLoaded;
    juce::File presetsFolder, factoryFolder, userFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};

// CON, PRN, AUX, NUL, COM1..COM9 and LPT1..LPT9 (a blank and more words may follow the digit).
bool isReservedDeviceName (const juce::String& upperCaseName);
