#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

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

// Expanded flag per folder-header key; a missing key counts as expanded.
using FolderExpandedMap = std::map<juce::String, bool>;

// A header's key: its id, or its label when the id is empty.
juce::String presetMenuRowKey (const PresetMenuItem& header);

bool isPresetFolderExpanded (const FolderExpandedMap& expanded, const PresetMenuItem& header);

// The rows the browser shows: every header and footer row, the preset rows before the first header
// and those under an expanded header.
std::vector<PresetMenuItem> visiblePresetMenuRows (const std::vector<PresetMenuItem>& rows, const FolderExpandedMap& expanded);
