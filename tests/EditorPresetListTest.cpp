/*
 * Tests the editor's preset-id helpers and the PresetList class against preset files written into
 * a scoped app-data folder. The free functions come first: splitting an id into a tag and a short
 * name, classifying factory ids, building display text with the dirty mark, suggesting save names,
 * and the natural, case-insensitive orderings. PresetList is then run through a PresetManagerRig.
 * It loads lazily through refreshIfNotLoaded and rereads the disk only on refreshPresetList. Its
 * browser rows, default id and stepped ids are checked against whichever files exist at each
 * point. The factoryNames table is the set of factory presets these tests expect the rig to
 * provide, in sorted order.
 */
#include "PresetManagerTestSupport.h"

#include "editor/PresetList.h"

#include <gtest/gtest.h>

namespace
{
using kol::test::PresetManagerRig;
using kol::test::ScopedAppDataFolder;

// Creates the parent folder first so nested ids such as Live/Snare get their subfolder; being an
// ASSERT in a void helper, a failed write only returns from this function and the calling test
// carries on.
void writePreset (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // The file holds a single drive parameter; the list tests look only at ids, names and whether
    // files exist, never at the values.
    ASSERT_TRUE (file.replaceWithText (kol::test::presetText ("<PARAM id=\"kolDriveDb\" value=\"12\"/>\n")));
}

// Flattens entries to their ids in list order so a whole list can be compared in one EXPECT_EQ.
juce::StringArray ids (const std::vector<PresetEntry>& entries)
{
    juce::StringArray result;

    for (const auto& entry : entries)
        result.add (entry.id);

    return result;
}

// Rows as "kind:id:label" plus "*" for the current row, for readable comparisons.
juce::StringArray describe (const std::vector<PresetMenuItem>& rows)
{
    juce::StringArray result;

    // The kind is printed as its integer value, so in the expectations "0:" rows are headers, "1:"
    // rows are presets, and rows with no id or label print as "2::", "3::" and "4::".
    for (const auto& row : rows)
        result.add (juce::String (row.kind) + ":" + row.id + ":" + row.label + (row.isCurrent ? "*" : ""));

    return result;
}

// Listed in the order the list sorts them, natural and ignoring case, with Default in its
// alphabetical place rather than first.
const juce::StringArray factoryNames { "Bass But Bigger", "Bass Grind", "Clanky Bass", "Default", "El Basico",
                                       "Fat Snare", "Guitar Presence", "Huge Drum Rooms", "Kick Click",
                                       "Kick Drum Enlarger", "Kolageddon", "Low End Mess", "Push Dem Mids",
                                       "Rat Parade" };
} // namespace

TEST (EditorPresetIds, SplittingClassifyingDisplayingAndSuggesting)
{
    struct SplitCase
    {
        juce::String id;
        bool splits;
        juce::String tag, shortName;
    };

    // A split needs a non-empty first and last segment; for a deeper id the tag is the first
    // segment and the short name the last, so User/Live/Snare gives User and Snare, while
    // User/Live/ fails.
    const SplitCase splits[] {
        { "Factory/Default", true, "Factory", "Default" },
        { "User/Live/Snare", true, "User", "Snare" },
        { "Snare", false, {}, {} },
        { "/Snare", false, {}, {} },
        { "User/", false, {}, {} },
        { "User//", false, {}, {} },
        { "User/Live/", false, {}, {} },
    };

    for (const auto& c : splits)
    {
        SCOPED_TRACE (c.id);
        juce::String tag, shortName;
        EXPECT_EQ (splitPresetId (c.id, tag, shortName), c.splits);

        if (c.splits)
        {
            EXPECT_EQ (tag, c.tag);
            EXPECT_EQ (shortName, c.shortName);
        }
    }

    struct FactoryCase
    {
        juce::String id;
        bool factory;
    };

    // Any tag other than User counts as factory, with either slash direction and surrounding
    // spaces trimmed; User is matched ignoring case, and a bare name or an empty id is not
    // factory.
    const FactoryCase factory[] {
        { "Factory/Default", true }, { "Extra/x", true }, { " Factory\\Kick Click ", true }, { "User/X", false },
        { "user/x", false },         { "USER\\x", false }, { "X", false },                    { "", false },
    };

    for (const auto& c : factory)
        EXPECT_EQ (isFactoryPresetId (c.id), c.factory) << c.id;

    struct DisplayCase
    {
        juce::String id;
        bool dirty;
        juce::String text;
    };

    // An empty or blank id shows as Default, a splittable id shows its short name, and anything
    // else shows as given; dirty appends " *", and the text is padded with a space on each side.
    const DisplayCase display[] {
        { "", false, " Default " },
        { "  ", false, " Default " },
        { "Factory/Default", false, " Default " },
        { "Factory/Kick Click", false, " Kick Click " },
        { "Factory/Kick Click", true, " Kick Click * " },
        { "User/Live/Snare", false, " Snare " },
        { "Solo", false, " Solo " },
        { "User/", true, " User/ * " },
    };

    for (const auto& c : display)
        EXPECT_EQ (presetDisplayText (c.id, c.dirty), c.text) << c.id;

    // The suggestion is the trimmed short name, except that an empty id and the factory Default
    // (matched ignoring case) fall back to My Preset.
    const std::pair<juce::String, juce::String> suggestions[] {
        { "", "My Preset" },
        { "factory/DEFAULT", "My Preset" },
        { "Factory/Kick Click", "Kick Click" },
        { "User/Live/Snare", "Snare" },
        { "Solo", "Solo" },
        { " User/Bass ", "Bass" },
    };

    for (const auto& [id, suggestion] : suggestions)
        EXPECT_EQ (suggestedPresetName (id), suggestion) << id;
}

TEST (EditorPresetIds, OrdersAreNaturalAndIgnoreCaseAndDefaultLeadsOnlyWhenAsked)
{
    // Natural order compares runs of digits as numbers, so 2 comes before 10; case is ignored, so
    // Same and same are equal and neither is less.
    EXPECT_TRUE (presetTextLess ("User/Preset 2", "User/Preset 10"));
    EXPECT_FALSE (presetTextLess ("User/Preset 10", "User/Preset 2"));
    EXPECT_TRUE (presetTextLess ("alpha", "Beta"));
    EXPECT_TRUE (presetTextLess ("ALPHA", "beta"));
    EXPECT_FALSE (presetTextLess ("Same", "same"));

    // With the flag true the Default entry leads whatever the other name is; with it false the
    // entries compare by text alone, and Bass Grind comes before Default.
    const PresetEntry defaultEntry { "Factory/Default", "Default", true };
    const PresetEntry bass { "Factory/Bass Grind", "Bass Grind", true };
    EXPECT_TRUE (presetEntryLess (true, defaultEntry, bass));
    EXPECT_FALSE (presetEntryLess (true, bass, defaultEntry));
    EXPECT_TRUE (presetEntryLess (false, bass, defaultEntry));

    std::vector<PresetEntry> entries { { "Factory/Kick Click", "Kick Click", true },
                                       { "kick click", "kick click", false },
                                       { "User/Mine", "Mine", false },
                                       { "Deep/KICK CLICK", "KICK CLICK", true } };
    // Removal matches the name part against the set ignoring case, whatever the entry's tag or
    // factory flag, so three of the four entries go and only User/Mine is left.
    removePresetEntriesBySet (entries, { "Kick Click" });
    EXPECT_EQ (ids (entries), juce::StringArray ({ "User/Mine" }));
}

TEST (EditorPresetList, ListsEveryPresetInNaturalIdOrderWithTheDefaultAlwaysPresent)
{
    ScopedAppDataFolder appData;
    PresetManagerRig rig (true);
    writePreset (appData.user().getChildFile ("Preset 10.mur"));
    writePreset (appData.user().getChildFile ("Preset 2.mur"));
    writePreset (appData.user().getChildFile ("Live/Snare.mur"));
    writePreset (appData.presets().getChildFile ("Solo.mur"));

    // Constructing the list reads nothing; the first refreshIfNotLoaded is what scans the folders.
    PresetList list (rig.manager.get());
    EXPECT_FALSE (list.isLoaded());
    list.refreshIfNotLoaded();
    ASSERT_TRUE (list.isLoaded());

    juce::StringArray expected;

    for (const auto& name : factoryNames)
        expected.add ("Factory/" + name);

    // A loose file with no tag folder keeps its bare name as its id, and user files keep their
    // subfolder in the id. The whole list is in natural id order, which here puts the Factory ids
    // before Solo and Preset 2 before Preset 10.
    expected.addArray (juce::StringArray { "Solo", "User/Live/Snare", "User/Preset 2", "User/Preset 10" });
    EXPECT_EQ (ids (list.getEntries()), expected);

    const auto& entries = list.getEntries();
    // Looks an entry up by exact id, with no end check; every id queried below is in the list.
    const auto find = [&entries] (const juce::String& id)
    { return *std::find_if (entries.begin(), entries.end(), [&id] (const PresetEntry& e) { return e.id == id; }); };
    EXPECT_EQ (find ("User/Live/Snare").name, "Snare");
    EXPECT_FALSE (find ("User/Live/Snare").isFactory);
    EXPECT_EQ (find ("Solo").name, "Solo");
    EXPECT_FALSE (find ("Solo").isFactory);
    EXPECT_TRUE (find ("Factory/Kick Click").isFactory);

    // Files added on disk show up only after a refresh.
    writePreset (appData.user().getChildFile ("Later.mur"));
    // The list is already loaded, so this call rereads nothing and Later.mur stays out until the
    // explicit refresh.
    list.refreshIfNotLoaded();
    EXPECT_FALSE (ids (list.getEntries()).contains ("User/Later"));
    list.refreshPresetList();
    EXPECT_TRUE (ids (list.getEntries()).contains ("User/Later"));

    // Without any preset file the list still offers the default; without a manager nothing loads.
    for (const auto& file : appData.presets().findChildFiles (juce::File::findFiles, true, "*.mur"))
        file.deleteFile();

    // Even with every .mur file deleted, the list is not left empty: it holds a Default factory
    // entry that has no file behind it.
    list.refreshPresetList();
    ASSERT_EQ (list.getEntries().size(), 1u);
    EXPECT_EQ (list.getEntries()[0].id, "Factory/Default");
    EXPECT_EQ (list.getEntries()[0].name, "Default");
    EXPECT_TRUE (list.getEntries()[0].isFactory);

    PresetList withoutManager (nullptr);
    withoutManager.refreshPresetList();
    // A null manager leaves the list unloaded even after an explicit refresh.
    EXPECT_FALSE (withoutManager.isLoaded());
    EXPECT_TRUE (withoutManager.getEntries().empty());
}

TEST (EditorPresetList, BrowserRowsPutFactoryFirstAndHideLooseFilesNamedLikeAFactoryPreset)
{
    ScopedAppDataFolder appData;
    PresetManagerRig rig (true);
    // With the factory Default file gone, the list adds the Default entry itself after sorting,
    // which is why it ends up last instead of in its alphabetical place.
    ASSERT_TRUE (appData.factory().getChildFile ("Default.mur").deleteFile());
    writePreset (appData.presets().getChildFile ("Aardvark/Zed.mur"));
    writePreset (appData.user().getChildFile ("Mine.mur"));
    // A loose file whose name matches a factory preset, ignoring case; it does not appear in the
    // browser rows.
    writePreset (appData.presets().getChildFile ("kick CLICK.mur"));
    writePreset (appData.presets().getChildFile ("Solo.mur"));

    PresetList list (rig.manager.get());
    list.refreshPresetList();
    EXPECT_EQ (list.getEntries().back().id, "Factory/Default") << "a missing default file is appended after the sort";

    // The current id is matched ignoring case and surrounding spaces, so User/Mine gets the *
    // mark.
    const auto rows = list.buildBrowserRows (" user/MINE ");

    // Headers are labelled with the tag in capitals and presets with their short name. Default
    // leads the Factory group even though its entry sorted last.
    juce::StringArray expected { "0:Factory:FACTORY", "1:Factory/Default:Default" };

    for (const auto& name : factoryNames)
        if (name != "Default")
            expected.add ("1:Factory/" + name + ":" + name);

    // Each tag folder gets its own header after Factory. Untagged ids go under a second USER
    // header, so Solo sits there while the kick CLICK file is hidden, and the rows end with the
    // three rows of kinds 2 to 4.
    expected.addArray (juce::StringArray { "0:Aardvark:AARDVARK", "1:Aardvark/Zed:Zed", "0:User:USER", "1:User/Mine:Mine*",
                                           "0:User:USER", "1:Solo:Solo", "2::", "3::", "4::" });
    EXPECT_EQ (describe (rows), expected);

    // isFactory is set only on preset rows whose id the free classifier calls factory; none of the
    // headers or trailing rows carry it.
    for (const auto& row : rows)
        EXPECT_EQ (row.isFactory, row.kind == PresetMenuItem::preset && isFactoryPresetId (row.id)) << row.id;

    // Visible rows follow the expanded flags; both "User" headers share one key.
    EXPECT_EQ ((int) visiblePresetMenuRows (rows, {}).size(), (int) rows.size());
    // Collapsing Factory hides its 14 preset rows (Default plus the 13 others) but keeps the
    // header.
    EXPECT_EQ ((int) visiblePresetMenuRows (rows, { { "Factory", false } }).size(), (int) rows.size() - 14);
    // Collapsing User hides one preset under each of the two USER headers, User/Mine and Solo,
    // because both headers use the key User; an expanded flag of true hides nothing.
    EXPECT_EQ ((int) visiblePresetMenuRows (rows, { { "User", false }, { "Aardvark", true } }).size(), (int) rows.size() - 2);
}

TEST (EditorPresetList, WithoutAManagerTheBrowserOffersOnlyTheDefault)
{
    PresetList list (nullptr);
    // Without a manager the browser still offers the current Default, under a USER header rather
    // than FACTORY, followed by the trailing rows.
    EXPECT_EQ (describe (list.buildBrowserRows ("Factory/Default")),
               juce::StringArray ({ "0:User:USER", "1:Factory/Default:Default*", "2::", "3::", "4::" }));
    EXPECT_EQ (list.defaultPresetId(), "Factory/Default");
    // With no manager there is nothing to step through, and the result is an empty id rather than
    // Default.
    EXPECT_TRUE (list.steppedPresetId ("Factory/Default", 1).isEmpty());
}

TEST (EditorPresetList, DefaultPresetFallsBackFromFactoryDefaultToDefaultToTheFirstExistingFile)
{
    ScopedAppDataFolder appData;
    PresetManagerRig rig (true);
    PresetList list (rig.manager.get());

    // defaultPresetId loads the list itself when needed, which is why isLoaded is true afterwards.
    EXPECT_EQ (list.defaultPresetId(), "Factory/Default");
    EXPECT_TRUE (list.isLoaded());

    ASSERT_TRUE (appData.factory().getChildFile ("Default.mur").deleteFile());
    writePreset (appData.user().getChildFile ("Default.mur"));
    // There is no refresh between these calls, so the files on disk are checked at call time; with
    // the factory file gone, the next candidate is the bare id Default, found once a Default.mur
    // exists in the user folder.
    EXPECT_EQ (list.defaultPresetId(), "Default");

    ASSERT_TRUE (appData.user().getChildFile ("Default.mur").deleteFile());
    // With neither candidate on disk, the first sorted entry that still has a file wins; here that
    // is the first factory name.
    EXPECT_EQ (list.defaultPresetId(), "Factory/Bass But Bigger") << "first listed entry whose file exists";

    for (const auto& file : appData.presets().findChildFiles (juce::File::findFiles, true, "*.mur"))
        file.deleteFile();

    // With no preset file at all, it still returns Factory/Default.
    EXPECT_EQ (list.defaultPresetId(), "Factory/Default");
}

TEST (EditorPresetList, SteppingWrapsAndStartsFromTheFirstEntryWhenTheActivePresetIsUnknown)
{
    ScopedAppDataFolder appData;
    PresetManagerRig rig (true);
    PresetList list (rig.manager.get());

    struct Case
    {
        juce::String active;
        int step;
        juce::String expected;
    };

    // Active ids are matched ignoring case, and steps wrap at both ends. An unknown or empty id
    // counts as the first entry, so +1 gives the second entry (Bass Grind) and -1 wraps to the
    // last (Rat Parade).
    const Case cases[] {
        { "Factory/Bass Grind", 1, "Factory/Clanky Bass" },
        { "factory/bass grind", -1, "Factory/Bass But Bigger" },
        { "Factory/Rat Parade", 1, "Factory/Bass But Bigger" },
        { "Factory/Bass But Bigger", -1, "Factory/Rat Parade" },
        { "User/Gone", 1, "Factory/Bass Grind" },
        { "User/Gone", -1, "Factory/Rat Parade" },
        { "", 1, "Factory/Bass Grind" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (list.steppedPresetId (c.active, c.step), c.expected) << c.active << " " << c.step;

    for (const auto& file : appData.presets().findChildFiles (juce::File::findFiles, true, "*.mur"))
        file.deleteFile();

    list.refreshPresetList();
    // When only the fileless Default entry is left, stepping either way lands on it again.
    EXPECT_EQ (list.steppedPresetId ("Factory/Default", 1), "Factory/Default");
    EXPECT_EQ (list.steppedPresetId ("Factory/Default", -1), "Factory/Default");
}
