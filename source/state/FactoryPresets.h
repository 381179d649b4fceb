#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace kol::state
{
// One preset that the plug-in delivers: the embedded file's name and its path below the presets
// folder ("Factory/" + file name).
struct ShippedPreset
{
    juce::String fileName;
    juce::String target;
};

// The fourteen delivered presets, in the order in which the sync processes them.
std::vector<ShippedPreset> makeShippedPresetList();

// Tallies of one sync of the factory folder against the manifest.
struct ShippedPresetSync
{
    int missing = 0;
    int failed = 0;
    int deleteFailed = 0;
    bool manifestWritten = false;

    bool incomplete() const noexcept { return missing > 0 || failed > 0 || deleteFailed > 0 || ! manifestWritten; }
};

// Name of the manifest file, directly in the presets folder.
inline constexpr const char* shippedPresetManifestName = ".orlenk-shipped-presets-v1.txt";

// Raised when the last sync in this process was incomplete; the preset browser shows a warning.
inline std::atomic<bool> factoryPresetSyncFailed { false };

// Set by the first preset manager of the process, which then installs the embedded presets.
// Tests clear it to start as a new process would.
inline std::atomic<bool> embeddedPresetsInstalled { false };

// Original file names of the valid embedded presets, sorted ignoring case.
juce::StringArray collectEmbeddedPresets();

// True when the text parses as XML whose root is a parameter tree.
bool isValidEmbeddedPreset (const juce::String& presetText);

// The bytes of the embedded preset delivered as this file: the resource of exactly that resource
// name, else the one whose original file name matches ignoring case. Empty when there is none.
juce::MemoryBlock findShippedPresetData (const juce::String& fileName);

// The text of the embedded preset with this original file name (ignoring case) when it is a valid
// preset, else empty.
juce::String embeddedPresetText (const juce::String& originalFileName);

// A normalised manifest or target path that the sync may act on: not empty, in a subfolder ("/"
// inside, not at the end), no "..", no ":", not in the User folder.
bool isAcceptableManifestPath (const juce::String& relativePath);
} // namespace kol::state
