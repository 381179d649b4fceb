/*
 * Turns the preset manager's listing into the editor's preset data. refreshPresetList reads, trims
 * and sorts the ids into a cached vector of entries, and every later query works on that cache
 * until the next refresh. buildPresetFolderMap groups the cache by first path part, and
 * buildBrowserRows turns those groups into menu rows. steppedPresetId and defaultPresetId load the
 * cache on first use and then walk it, while the const builders read whatever the cache holds. The
 * free helpers split, classify, order and format ids for the list and for the preset prompts.
 */
#include "editor/PresetList.h"

#include "state/PresetManager.h"

#include <algorithm>

const juce::String PresetList::factoryDefaultId { "Factory/Default" };

namespace
{
// Returns the text after the last slash, or the whole id when there is no slash or the slash ends
// it: "Factory/Warm" gives "Warm", and "Factory/" stays "Factory/".
juce::String lastPathPart (const juce::String& id)
{
    const auto slash = id.lastIndexOfChar ('/');
    return slash >= 0 && slash < id.length() - 1 ? id.substring (slash + 1) : id;
}

PresetEntry makeEntry (const juce::String& id)
{
    juce::String tag, shortName;
    return { id, splitPresetId (id, tag, shortName) ? shortName : id, isFactoryPresetId (id) };
}

bool isFactoryDefault (const juce::String& id)
{
    return id.equalsIgnoreCase (PresetList::factoryDefaultId);
}

PresetMenuItem presetRow (const PresetEntry& entry, const juce::String& activeId)
{
    return { PresetMenuItem::preset, entry.id, entry.name, entry.id.equalsIgnoreCase (activeId), isFactoryPresetId (entry.id) };
}
} // namespace

//==============================================================================
bool splitPresetId (const juce::String& id, juce::String& tag, juce::String& shortName)
{
    const auto firstSlash = id.indexOfChar ('/');

    // Fails when there is no slash (-1), when the slash is at index 0 (empty tag) or when the
    // first slash is the last character (empty name).
    if (firstSlash <= 0 || firstSlash >= id.length() - 1)
        return false;

    tag = id.substring (0, firstSlash);
    // The short name comes after the last slash, so middle parts are dropped; "A/B/" passes the
    // first check but yields an empty short name and returns false.
    shortName = id.substring (id.lastIndexOfChar ('/') + 1);
    return tag.isNotEmpty() && shortName.isNotEmpty();
}

bool isFactoryPresetId (const juce::String& id)
{
    // The id is trimmed and its backslashes turned into slashes first, so "Bank\Pad" counts as a
    // folder id; an id without a slash, such as "Pad", is not a factory id, and neither is
    // "user/Pad".
    const auto text = id.trim().replaceCharacter ('\\', '/');
    return text.containsChar ('/') && ! text.substring (0, 5).equalsIgnoreCase ("User/");
}

bool presetEntryLess (bool factoryFirst, const PresetEntry& a, const PresetEntry& b)
{
    if (factoryFirst)
    {
        // The flag decides only when exactly one side is Factory/Default; otherwise the names
        // decide.
        const auto aIsDefault = isFactoryDefault (a.id);

        if (aIsDefault != isFactoryDefault (b.id))
            return aIsDefault;
    }

    return presetTextLess (a.name, b.name);
}

bool presetTextLess (const juce::String& a, const juce::String& b)
{
    // Both sides are lower-cased before the natural compare, so "pad 2" and "Pad 2" compare equal
    // and a stable sort keeps their listed order.
    return a.toLowerCase().compareNatural (b.toLowerCase(), false) < 0;
}

void removePresetEntriesBySet (std::vector<PresetEntry>& entries, const juce::StringArray& names)
{
    // Matching is on the text after the last slash, ignoring case: with the names {"Warm"}, both
    // "warm" and "Old/Warm" are removed.
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [&names] (const PresetEntry& entry) { return names.contains (lastPathPart (entry.id), true); }),
                   entries.end());
}

juce::String presetDisplayText (const juce::String& slotPresetId, bool dirty)
{
    auto id = slotPresetId.trim();

    if (id.isEmpty())
        id = PresetList::factoryDefaultId;

    juce::String tag, name;

    // An id that doesn't split is shown whole: "Pad" with dirty gives " Pad * ", and "User/Pad"
    // when clean gives " Pad ".
    if (! splitPresetId (id, tag, name))
        name = id;

    if (name.isEmpty())
        name = "Default";

    return " " + name + (dirty ? " *" : "") + " ";
}

juce::String suggestedPresetName (const juce::String& slotPresetId)
{
    const auto current = slotPresetId.trim();

    // The factory default, in any case, and an empty slot both suggest "My Preset"; "User/Pad"
    // suggests "Pad".
    if (current.isEmpty() || isFactoryDefault (current))
        return "My Preset";

    juce::String tag, shortName;
    const auto suggestion = (splitPresetId (current, tag, shortName) ? shortName : current).trim();
    return suggestion.isEmpty() ? "My Preset" : suggestion;
}

//==============================================================================
void PresetList::refreshPresetList()
{
    // Without a manager, loaded stays false, so refreshIfNotLoaded tries again on each later call.
    if (manager == nullptr)
        return;

    entries.clear();

    for (const auto& listed : manager->listPresets())
        if (const auto id = listed.trim(); id.isNotEmpty())
            entries.push_back (makeEntry (id));

    // Sorted by the full id rather than the short name, so "Factory/..." ids come before
    // "User/..." ones.
    std::stable_sort (entries.begin(), entries.end(),
                      [] (const PresetEntry& a, const PresetEntry& b) { return presetTextLess (a.id, b.id); });

    // The factory default is appended after the sorted ids only when the listing lacks it, so a
    // loaded list is never empty.
    if (std::none_of (entries.begin(), entries.end(), [] (const PresetEntry& e) { return isFactoryDefault (e.id); }))
        entries.push_back ({ factoryDefaultId, "Default", true });

    loaded = true;
}

void PresetList::refreshIfNotLoaded()
{
    if (! loaded)
        refreshPresetList();
}

bool PresetList::resolvesToFile (const juce::String& id) const
{
    return manager != nullptr && manager->resolvePresetId (id).existsAsFile();
}

juce::String PresetList::defaultPresetId()
{
    refreshIfNotLoaded();

    // Each candidate counts only if the manager resolves it to an existing file; the last fallback
    // is returned without that check.
    if (resolvesToFile (factoryDefaultId))
        return factoryDefaultId;

    if (resolvesToFile ("Default"))
        return "Default";

    for (const auto& entry : entries)
        if (entry.id.isNotEmpty() && resolvesToFile (entry.id))
            return entry.id;

    return factoryDefaultId;
}

PresetFolderMap PresetList::buildPresetFolderMap() const
{
    PresetFolderMap map;

    for (const auto& entry : entries)
    {
        juce::String tag, shortName;

        // Grouped entries take the short name as their name and are keyed by the exact tag, so
        // "Factory" and "factory" form two folders.
        if (splitPresetId (entry.id, tag, shortName))
            map.folders[tag].push_back ({ entry.id, shortName, entry.isFactory });
        else
            map.ungrouped.push_back (entry);
    }

    for (auto& [folder, folderEntries] : map.folders)
    {
        const auto factoryFirst = folder.equalsIgnoreCase ("Factory");
        std::stable_sort (folderEntries.begin(), folderEntries.end(),
                          [factoryFirst] (const PresetEntry& a, const PresetEntry& b) { return presetEntryLess (factoryFirst, a, b); });
    }

    std::stable_sort (map.ungrouped.begin(), map.ungrouped.end(),
                      [] (const PresetEntry& a, const PresetEntry& b) { return presetTextLess (a.id, b.id); });

    // Only reached with an empty cache, because a loaded list always holds the factory default.
    if (map.folders.empty() && map.ungrouped.empty())
        map.ungrouped.push_back ({ factoryDefaultId, "Default", true });

    return map;
}

std::vector<PresetMenuItem> PresetList::buildBrowserRows (const juce::String& activePresetId) const
{
    const auto map = buildPresetFolderMap();
    const auto activeId = activePresetId.trim();

    juce::StringArray folderOrder;

    for (const auto& folder : map.folders)
        folderOrder.add (folder.first);

    // Folders are put in natural order first, and then the first one named Factory in any case
    // moves to the front: "Bass, Factory, Pads" becomes "Factory, Bass, Pads".
    std::stable_sort (folderOrder.begin(), folderOrder.end(), presetTextLess);

    for (int i = 0; i < folderOrder.size(); ++i)
    {
        if (folderOrder[i].equalsIgnoreCase ("Factory"))
        {
            folderOrder.move (i, 0);
            break;
        }
    }

    auto ungrouped = map.ungrouped;

    // Ungrouped entries whose id matches a short name in the "Factory" folder (exact key) are left
    // out of the USER group, ignoring case: "Factory/Warm" hides an ungrouped "warm".
    if (const auto factory = map.folders.find ("Factory"); factory != map.folders.end())
    {
        juce::StringArray factoryNames;

        for (const auto& entry : factory->second)
            factoryNames.addIfNotAlreadyThere (entry.id.fromLastOccurrenceOf ("/", false, false), true);

        removePresetEntriesBySet (ungrouped, factoryNames);
    }

    std::stable_sort (ungrouped.begin(), ungrouped.end(),
                      [] (const PresetEntry& a, const PresetEntry& b) { return presetTextLess (a.id, b.id); });

    std::vector<PresetMenuItem> rows;
    rows.reserve (256);

    for (const auto& folder : folderOrder)
    {
        rows.push_back ({ PresetMenuItem::folderHeader, folder, folder.toUpperCase(), false, false });

        for (const auto& entry : map.folders.at (folder))
            rows.push_back (presetRow (entry, activeId));
    }

    if (! ungrouped.empty())
    {
        rows.push_back ({ PresetMenuItem::folderHeader, "User", "USER", false, false });

        for (const auto& entry : ungrouped)
            rows.push_back (presetRow (entry, activeId));
    }

    rows.push_back ({ PresetMenuItem::separator, {}, {}, false, false });
    rows.push_back ({ PresetMenuItem::savePreset, {}, {}, false, false });
    rows.push_back ({ PresetMenuItem::deleteCurrentPreset, {}, {}, false, false });
    return rows;
}

juce::String PresetList::steppedPresetId (const juce::String& activePresetId, int step)
{
    refreshIfNotLoaded();

    if (manager == nullptr || entries.empty())
        return {};

    auto current = activePresetId.trim();

    if (current.isEmpty())
        current = entries.front().id;

    const auto n = (int) entries.size();
    const auto found = std::find_if (entries.begin(), entries.end(),
                                     [&current] (const PresetEntry& e) { return e.id.equalsIgnoreCase (current); });
    // An active id not in the list (matched ignoring case) counts as index 0, so a step of +1
    // gives the second entry.
    const auto index = found == entries.end() ? 0 : (int) std::distance (entries.begin(), found);
    // Any negative step moves back one, and any other step, 0 included, moves forward one; adding
    // n keeps the sum non-negative before the modulo. With 5 entries, index 4 and +1 give 0, and
    // index 0 and -1 give 4.
    return entries[(size_t) ((index + n + (step < 0 ? -1 : 1)) % n)].id;
}
