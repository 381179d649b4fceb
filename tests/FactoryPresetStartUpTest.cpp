/*
 * Checks how a preset manager, built through PresetManagerRig, installs the embedded factory
 * presets on start-up: byte-exact copies in the Factory folder, a manifest of Factory paths, and
 * the process-wide flag kol::state::factoryPresetSyncFailed. Each fixture test starts from its own
 * ScopedAppDataFolder with embeddedPresetsInstalled cleared, so the first rig in a test takes the
 * first-start path. Later plain rigs in the same test act as further instances. A rig built with
 * true is what the tests call a next process, after which Default.mur gets a new file identity.
 * Stale manifest lines, the failure cases and the path and file helpers are then checked one by
 * one.
 */
#include "PresetManagerTestSupport.h"

#include "state/AtomicFile.h"

#include <gtest/gtest.h>

using kol::test::PresetManagerRig;
using kol::test::ScopedAppDataFolder;

namespace
{
// One shipped preset as the tests expect it on disk: its file name, its exact byte length, and
// whether its lines end in CRLF. The size and line-ending checks catch any newline conversion on
// write.
struct DeliveredFile
{
    const char* name;
    size_t size;
    bool crlf;
};

// The fourteen presets in manifest order, eight with CRLF endings and six with LF. The
// sorted-collection test sorts the names itself, so it does not depend on this order.
constexpr DeliveredFile deliveredFiles[] {
    { "Bass But Bigger.mur", 694, true },  { "Bass Grind.mur", 683, true },
    { "Clanky Bass.mur", 683, true },      { "Default.mur", 652, false },
    { "El Basico.mur", 651, false },       { "Fat Snare.mur", 667, true },
    { "Guitar Presence.mur", 695, true },  { "Huge Drum Rooms.mur", 681, true },
    { "Kick Click.mur", 683, true },       { "Kick Drum Enlarger.mur", 668, true },
    { "Kolageddon.mur", 654, false },      { "Low End Mess.mur", 653, false },
    { "Push Dem Mids.mur", 653, false },   { "Rat Parade.mur", 654, false },
};

// Exact manifest text after a successful sync: one Factory/-prefixed line per delivered preset, in
// the same order as deliveredFiles, each ending in a bare LF including the last. The
// stale-manifest test shows the manifest is rewritten to this form even when the old one used
// CRLF.
const char* const expectedManifest =
    "Factory/Bass But Bigger.mur\n"
    "Factory/Bass Grind.mur\n"
    "Factory/Clanky Bass.mur\n"
    "Factory/Default.mur\n"
    "Factory/El Basico.mur\n"
    "Factory/Fat Snare.mur\n"
    "Factory/Guitar Presence.mur\n"
    "Factory/Huge Drum Rooms.mur\n"
    "Factory/Kick Click.mur\n"
    "Factory/Kick Drum Enlarger.mur\n"
    "Factory/Kolageddon.mur\n"
    "Factory/Low End Mess.mur\n"
    "Factory/Push Dem Mids.mur\n"
    "Factory/Rat Parade.mur\n";

// True when the file on disk equals, byte for byte, the embedded data found under that name. The
// comparison is fileContentEquals, which the last test shows is false for folders, missing files
// and zero-length data.
bool holdsEmbeddedBytes (const juce::File& file, const char* name)
{
    const auto data = kol::state::findShippedPresetData (name);
    return kol::state::fileContentEquals (file, data.getData(), data.getSize());
}

// The file system's identifier for the file. The tests rely on a replaced file getting a new
// identifier and an untouched one keeping it, which is how a skipped write is told apart from an
// identical rewrite.
juce::uint64 identity (const juce::File& file)
{
    return file.getFileIdentifier();
}

// Loaded as a string so it can be compared with expectedManifest exactly, line endings included.
juce::String manifestOf (const ScopedAppDataFolder& appData)
{
    return appData.manifest().loadFileAsString();
}

class FactoryPresetStartUp : public ::testing::Test
{
protected:
    // Clears the process-wide installed flag so the first rig in each test takes the first-start
    // path again; without this, the order in which tests run would decide which path a test sees.
    void SetUp() override { kol::state::embeddedPresetsInstalled = false; }

    // A first start, so that the factory folder and the manifest are complete.
    void installOnce() { PresetManagerRig rig; }

    // Its factory(), user(), presets() and manifest() paths are what the assertions inspect.
    ScopedAppDataFolder appData;
};
} // namespace

// Starts with no app-data folder at all, so the rig must create the presets, Factory and User
// folders as well as the files and the manifest.
TEST_F (FactoryPresetStartUp, FirstStartWritesTheFourteenPresetsByteExactAndTheManifest)
{
    ASSERT_FALSE (appData.folder.exists());
    // Set beforehand so the final EXPECT_FALSE proves a successful sync clears the flag, not
    // merely that it stayed false.
    kol::state::factoryPresetSyncFailed = true;

    PresetManagerRig rig;

    EXPECT_TRUE (appData.factory().isDirectory());
    EXPECT_TRUE (appData.user().isDirectory());
    EXPECT_EQ (rig.manager->getPresetsFolder(), appData.presets());
    // Exactly 14 files, so no temporary or extra file may be left beside the presets.
    EXPECT_EQ (appData.factory().getNumberOfChildFiles (juce::File::findFiles), 14);

    for (const auto& delivered : deliveredFiles)
    {
        SCOPED_TRACE (delivered.name);
        const auto file = appData.factory().getChildFile (delivered.name);
        const auto bytes = kol::test::fileBytes (file);

        EXPECT_TRUE (holdsEmbeddedBytes (file, delivered.name));
        EXPECT_EQ (bytes.getSize(), delivered.size);
        // A CRLF preset rewritten with LF endings would change both its size and its trailing tag,
        // so each of these checks fails on its own.
        EXPECT_EQ (bytes.toString().contains ("\r\n"), delivered.crlf);
        EXPECT_TRUE (bytes.toString().endsWith (delivered.crlf ? "</KOLParamsV1>\r\n" : "</KOLParamsV1>\n"));
    }

    EXPECT_EQ (manifestOf (appData), expectedManifest);
    EXPECT_FALSE (kol::state::factoryPresetSyncFailed);
}

// The collected list equals the delivered names sorted. Lookup by name ignores case ('kick
// click.MUR' finds Kick Click.mur), but other characters are not folded, so 'Kick_Click_mur' finds
// nothing. isValidEmbeddedPreset rejects text with another root element and empty text.
TEST_F (FactoryPresetStartUp, CollectsTheFourteenEmbeddedPresetsSorted)
{
    juce::StringArray expected;

    for (const auto& delivered : deliveredFiles)
        expected.add (delivered.name);

    expected.sort (true);
    EXPECT_EQ (PresetManager::collectEmbeddedPresets(), expected);
    EXPECT_TRUE (kol::state::embeddedPresetText ("kick click.MUR").startsWith ("<?xml"));
    EXPECT_TRUE (kol::state::embeddedPresetText ("Kick_Click_mur").isEmpty());
    EXPECT_FALSE (kol::state::isValidEmbeddedPreset ("<OtherRoot/>"));
    EXPECT_FALSE (kol::state::isValidEmbeddedPreset ({}));
}

// The second plain rig finds the files already installed and rewrites none of them, while the
// manifest gets a new identifier because it is written on every sync. The rig built with true then
// rewrites Default.mur and nothing else.
TEST_F (FactoryPresetStartUp, LaterInstancesSyncWithoutRewritingAndANewProcessRewritesDefault)
{
    installOnce();

    // Identifiers taken right after the first start are the baseline for both later rigs.
    std::map<juce::String, juce::uint64> before;
    for (const auto& delivered : deliveredFiles)
        before[delivered.name] = identity (appData.factory().getChildFile (delivered.name));
    const auto manifestBefore = identity (appData.manifest());

    { PresetManagerRig secondInstance; }

    for (const auto& delivered : deliveredFiles)
        EXPECT_EQ (identity (appData.factory().getChildFile (delivered.name)), before[delivered.name]) << delivered.name;
    EXPECT_NE (identity (appData.manifest()), manifestBefore) << "the manifest is written on every sync";
    EXPECT_EQ (manifestOf (appData), expectedManifest);

    { PresetManagerRig nextProcess (true); }

    for (const auto& delivered : deliveredFiles)
    {
        // Default.mur is the only file expected to change identity; every other preset must keep
        // its own.
        const auto rewritten = juce::String (delivered.name) == "Default.mur";
        EXPECT_EQ (identity (appData.factory().getChildFile (delivered.name)) != before[delivered.name], rewritten)
            << delivered.name;
    }
}

// An edited preset is overwritten with the embedded bytes and a deleted one is recreated by the
// next instance, so the sync compares content rather than only checking that the file is present.
TEST_F (FactoryPresetStartUp, EditedOrRemovedFactoryFilesAreRestored)
{
    installOnce();
    const auto edited = appData.factory().getChildFile ("Kick Click.mur");
    const auto removed = appData.factory().getChildFile ("Fat Snare.mur");
    ASSERT_TRUE (edited.replaceWithText (kol::test::presetText ("  <PARAM id=\"kolFreq\" value=\"30.0\"/>\n")));
    ASSERT_TRUE (removed.deleteFile());

    PresetManagerRig nextInstance;

    EXPECT_TRUE (holdsEmbeddedBytes (edited, "Kick Click.mur"));
    EXPECT_TRUE (holdsEmbeddedBytes (removed, "Fat Snare.mur"));
    EXPECT_FALSE (kol::state::factoryPresetSyncFailed);
}

// Writes a manifest whose lines point at files under the presets folder, then checks which of
// those files a sync deletes. Only lines that normalise to a path inside Factory, and no longer
// name a delivered preset, are deleted. Leading slashes, surrounding spaces, backslashes and
// doubled slashes are normalised first. User in any case, ./ and .. segments, colons, files at the
// root, other folders and a bare folder path are all left alone.
TEST_F (FactoryPresetStartUp, StaleManifestLinesDeleteOnlyFilesInsideTheFactoryFolder)
{
    installOnce();

    struct Case
    {
        const char* manifestLine;
        const char* file;  // below the presets folder
        bool deleted;
    };

    const Case cases[] {
        { "Factory/Old.mur", "Factory/Old.mur", true },
        { "/Factory/Leading Slash.mur", "Factory/Leading Slash.mur", true },
        { "  Factory\\Backslash.mur  ", "Factory/Backslash.mur", true },
        { "Factory//Sub//Nested.mur", "Factory/Sub/Nested.mur", true },
        { "Factory/Kick Click.mur", "Factory/Kick Click.mur", false },  // still delivered
        { "Factory/kick click.mur", "Factory/kick click.mur", true },   // another file here (Windows: tests/windows)
        { "User/Mine.mur", "User/Mine.mur", false },
        { "user/Lower.mur", "user/Lower.mur", false },
        { "USER/Upper.mur", "User/Upper.mur", false },
        { "./User/Dotted.mur", "User/Dotted.mur", false },
        { "Factory/../User/Climb.mur", "User/Climb.mur", false },
        { "Factory/a:b.mur", "Factory/a:b.mur", false },
        { "Root.mur", "Root.mur", false },
        { "Other/Elsewhere.mur", "Other/Elsewhere.mur", false },
        { "Factory/Sub/", "Factory/Sub/Kept.mur", false },
    };

    juce::String manifest;

    // Creates each file and its folders unless it already exists (Kick Click.mur does, from the
    // first start). The lines are joined with CRLF, so the manifest reader must accept that line
    // ending.
    for (const auto& c : cases)
    {
        const auto file = appData.presets().getChildFile (c.file);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.exists() || file.replaceWithText ("stale"));
        manifest << c.manifestLine << "\r\n";
    }

    ASSERT_TRUE (appData.manifest().replaceWithText (manifest));

    PresetManagerRig nextInstance;

    for (const auto& c : cases)
        EXPECT_EQ (! appData.presets().getChildFile (c.file).existsAsFile(), c.deleted) << c.manifestLine;

    // The stale lines are dropped and the manifest goes back to the delivered list only.
    EXPECT_EQ (manifestOf (appData), expectedManifest);
    EXPECT_FALSE (kol::state::factoryPresetSyncFailed);
}

// A folder standing where Kick Click.mur belongs makes its replacement fail, and the manifest
// gains a stale Old.mur line. The sync then sets the failure flag, deletes nothing and leaves the
// old manifest as it was, so Old.mur stays listed. Other presets such as Default.mur are still
// written.
TEST_F (FactoryPresetStartUp, AFactoryFileThatCannotBeReplacedStopsDeletionAndKeepsTheManifest)
{
    installOnce();
    const auto blocked = appData.factory().getChildFile ("Kick Click.mur");
    const auto stale = appData.factory().getChildFile ("Old.mur");
    ASSERT_TRUE (blocked.deleteFile());
    // Creating a file inside that path turns the path into a folder, which cannot be replaced by a
    // file.
    ASSERT_TRUE (blocked.getChildFile ("inside").create());  // a folder where the file belongs
    ASSERT_TRUE (stale.replaceWithText ("stale"));
    const auto oldManifest = juce::String (expectedManifest) + "Factory/Old.mur\n";
    // Written with LF endings and no byte-order mark, so the untouched manifest can be compared
    // string for string afterwards.
    ASSERT_TRUE (appData.manifest().replaceWithText (oldManifest, false, false, "\n"));

    PresetManagerRig nextInstance;

    EXPECT_TRUE (kol::state::factoryPresetSyncFailed);
    EXPECT_TRUE (blocked.isDirectory());
    EXPECT_TRUE (stale.existsAsFile());
    EXPECT_EQ (manifestOf (appData), oldManifest);
    EXPECT_TRUE (holdsEmbeddedBytes (appData.factory().getChildFile ("Default.mur"), "Default.mur"));
}

// Tests run as root, which ignores permission bits; a file standing where a folder belongs cannot
// be written into by anyone.
TEST_F (FactoryPresetStartUp, APresetsFolderThatCannotBeWrittenSetsTheFlagAndChangesNothing)
{
    ASSERT_TRUE (appData.presets().getParentDirectory().createDirectory());
    // A plain file where the presets folder belongs.
    ASSERT_TRUE (appData.presets().replaceWithText ("not a folder"));

    PresetManagerRig rig (true);

    EXPECT_TRUE (kol::state::factoryPresetSyncFailed);
    EXPECT_EQ (appData.presets().loadFileAsString(), "not a folder");
    // That file is the only entry in the parent folder, so nothing was created beside it.
    EXPECT_EQ (appData.presets().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    // With no usable presets folder, listing yields nothing and no preset gets loaded.
    EXPECT_TRUE (rig.manager->listPresets().isEmpty());
    EXPECT_TRUE (rig.loadedIds.isEmpty());
}

// With a file where the Factory folder belongs, the sync fails without rewriting the manifest and
// leaves the User folder's presets as they are.
TEST_F (FactoryPresetStartUp, AFactoryFolderThatCannotBeCreatedLeavesTheManifestAlone)
{
    installOnce();
    ASSERT_TRUE (appData.factory().deleteRecursively());
    ASSERT_TRUE (appData.factory().replaceWithText ("not a folder"));
    const auto userPreset = appData.user().getChildFile ("Mine.mur");
    ASSERT_TRUE (userPreset.replaceWithText ("mine"));

    PresetManagerRig nextProcess (true);

    EXPECT_TRUE (kol::state::factoryPresetSyncFailed);
    EXPECT_EQ (appData.factory().loadFileAsString(), "not a folder");
    EXPECT_EQ (manifestOf (appData), expectedManifest);
    EXPECT_EQ (userPreset.loadFileAsString(), "mine");
}

// normaliseRelativePath trims spaces, turns backslashes into slashes, collapses repeated slashes
// and strips leading ones, but it keeps .. segments, drive prefixes and a trailing slash.
// isAcceptableManifestPath then accepts only a folder followed by a file name. It rejects empty
// text, files at the root, folder-only paths, .. segments, colons and User in any case.
TEST (FactoryPresetManifest, NormalisesPathsAndAcceptsOnlySubfolderPathsOutsideUser)
{
    struct Case
    {
        const char* line;
        const char* normalised;
        bool acceptable;
    };

    const Case cases[] {
        { "Factory/Default.mur", "Factory/Default.mur", true },
        { "  \\\\Factory\\\\Default.mur ", "Factory/Default.mur", true },
        { "///Factory////Sub//X.mur", "Factory/Sub/X.mur", true },
        { "Other/X.mur", "Other/X.mur", true },
        { "", "", false },
        { "Default.mur", "Default.mur", false },
        { "Factory/", "Factory/", false },
        { "Factory/../x.mur", "Factory/../x.mur", false },
        { "C:/Factory/x.mur", "C:/Factory/x.mur", false },
        { "User/Mine.mur", "User/Mine.mur", false },
        { "uSeR/Mine.mur", "uSeR/Mine.mur", false },
    };

    for (const auto& c : cases)
    {
        const auto normalised = PresetManager::normaliseRelativePath (c.line);
        EXPECT_EQ (normalised, c.normalised) << c.line;
        EXPECT_EQ (kol::state::isAcceptableManifestPath (normalised), c.acceptable) << c.line;
    }
}

// writeFileReplacing creates missing parent folders and replaces a longer file with a shorter one
// completely ('0123456789' then 'abc' leaves 'abc'). It refuses zero bytes, a path below a file
// and an empty path, leaving the existing file untouched. fileContentEquals holds only when the
// whole file equals the given bytes, no more and no less.
TEST (FactoryPresetFiles, ReplacingWritesWholeFilesAndComparesExactly)
{
    ScopedAppDataFolder appData;
    const auto target = appData.folder.getChildFile ("a/b/target.mur");
    const juce::String longer = "0123456789", shorter = "abc";

    ASSERT_TRUE (kol::state::writeFileReplacing (target, longer.toRawUTF8(), 10));
    ASSERT_TRUE (kol::state::writeFileReplacing (target, shorter.toRawUTF8(), 3));
    EXPECT_EQ (target.loadFileAsString(), "abc");
    // A single file in the folder shows that no temporary file is left over from the write.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);

    EXPECT_FALSE (kol::state::writeFileReplacing (target, shorter.toRawUTF8(), 0));
    EXPECT_FALSE (kol::state::writeFileReplacing (target.getChildFile ("below a file"), "x", 1));
    EXPECT_FALSE (kol::state::writeFileReplacing ({}, "x", 1));
    EXPECT_EQ (target.loadFileAsString(), "abc");

    struct Case
    {
        const char* what;
        juce::File file;
        const char* bytes;
        size_t size;
        bool equal;
    };

    const Case cases[] {
        { "same bytes", target, "abc", 3, true },
        { "other bytes", target, "abd", 3, false },
        { "a prefix", target, "ab", 2, false },
        { "longer", target, "abcd", 4, false },
        { "no bytes", target, "", 0, false },
        { "a folder", target.getParentDirectory(), "abc", 3, false },
        { "a missing file", target.getSiblingFile ("missing"), "abc", 3, false },
        { "no path", {}, "abc", 3, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (kol::state::fileContentEquals (c.file, c.bytes, c.size), c.equal) << c.what;
}
