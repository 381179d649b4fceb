#pragma once

#include "ui/dialogs/PresetMenuItem.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

class PresetManager;

// One preset known to the editor.
struct PresetEntry
{
    juce::String id;    // trimmed preset id
    juce::String name;  // short name, or the whole id when it has no folder
    bool isFactory = false;
};

// Splits "Tag/.../Short" into its first and last parts; false when either is empty or there is no
// "/" inside the id.
bool splitPresetId (const juce::String& id, juce::String& tag, juce::String& shortName);

// True for an id in any folder other than "User/" (ignoring case); "\" counts as "/".
bool isFactoryPresetId (const juce::String& id);

// By lower-cased name in natural order; with factoryFirst, "Factory/Default" before everything.
bool presetEntryLess (bool factoryFirst, const PresetEntry& a, const PresetEntry& b);

// Lower-cased texts in natural order ("Preset 2" before "Preset 10").
bool presetTextLess (const juce::String& a, const juce::String& b);

// Removes the entries whose short name is one of the names, ignoring case; keeps the order.
void removePresetEntriesBySet (std::vector<PresetEntry>& entries, const juce::StringArray& names);

// The preset display's text for a slot's preset id: " Name " or " Name * " when dirty.
juce::String presetDisplayText (const juce::String& slotPresetId, bool dirty);

// The name the save dialog suggests for the slot's current preset.
juce::String suggestedPresetName (const juce::String& slotPresetId);

// The presets grouped by their first folder, and those without a folder.
struct PresetFolderMap
{
    std::map<juce::String, std::vector<PresetEntry>> folders;
    std::vector<PresetEntry> ungrouped;
};

// The editor's picture of the presets on disk: a flat list in natural order of the ids, read from
// the preset manager on first use and again after each save and delete. Message thread only.
class PresetList
{
public:
    explicit PresetList (PresetManager* presetManager) noexcept : manager (presetManager) {}

    // Re-reads the manager's listing; "Factory/Default" is always in the list. Nothing happens
    // without a manager.
    void refreshPresetList();
    void refreshIfNotLoaded();
    bool isLoaded() const noexcept { return loaded; }

    const std::vector<PresetEntry>& getEntries() const noexcept { return entries; }

    // The preset that a load with an empty id falls back to: Factory/Default, Default, the first
    // listed preset whose file exists, else "Factory/Default".
    juce::String defaultPresetId();

    PresetFolderMap buildPresetFolderMap() const;

    // The browser's rows: Factory first, the other folders in natural order, presets lying directly
    // in the presets folder under a "USER" header (except those named like a factory preset), then
    // the separator, "Save Preset" and "Delete Current Preset".
    std::vector<PresetMenuItem> buildBrowserRows (const juce::String& activePresetId) const;

    // The id one entry before (step -1) or after (step +1) the active preset, wrapping; a preset
    // not in the list counts as the first. Empty without entries.
    juce::String steppedPresetId (const juce::String& activePresetId, int step);

    static const juce::String factoryDefaultId;

private:
    bool resolvesToFile (const juce::String& id) const;

    PresetManager* manager;
    std::vector<PresetEntry> entries;
    bool loaded = false;
};
