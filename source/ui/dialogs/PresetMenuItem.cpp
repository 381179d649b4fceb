/*
 * Filters the preset browser's flat row list down to the rows it shows, walking the rows in order
 * and remembering whether the latest folder header is expanded.
 */
#include "ui/dialogs/PresetMenuItem.h"

juce::String presetMenuRowKey (const PresetMenuItem& header)
{
    return header.id.isNotEmpty() ? header.id : header.label;
}

bool isPresetFolderExpanded (const FolderExpandedMap& expanded, const PresetMenuItem& header)
{
    const auto found = expanded.find (presetMenuRowKey (header));
    return found == expanded.end() || found->second;
}

std::vector<PresetMenuItem> visiblePresetMenuRows (const std::vector<PresetMenuItem>& rows, const FolderExpandedMap& expanded)
{
    std::vector<PresetMenuItem> visible;
    // Starts true so presets before any header show; e.g. rows [preset A, header X collapsed,
    // preset B, separator] yield A, X and the separator, because only preset rows are hidden.
    bool underExpandedHeader = true;

    for (const auto& row : rows)
    {
        if (row.kind == PresetMenuItem::folderHeader)
            underExpandedHeader = isPresetFolderExpanded (expanded, row);

        if (row.kind != PresetMenuItem::preset || underExpandedHeader)
            visible.push_back (row);
    }

    return visible;
}
