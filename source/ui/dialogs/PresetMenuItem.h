#pragma once

#include <juce_core/juce_core.h>

// One row of the preset browser.
struct PresetMenuItem
{
    enum Kind
    {
        folderHeader = 0,
        preset = 1,
        separator = 2,
        savePreset = 3,
        deleteCurrentPreset = 4
    };

    int kind = preset;
    juce::String id;     // header: folder name; preset: preset id; footer rows: empty
    juce::String label;  // header: folder name in upper case; preset: display name
    bool isCurrent = false;
    bool isFactory = false;
};
