/*
 * Tests the preset manager's file operations on a scratch app-data folder. These cover saving the
 * live parameter state as a CRLF XML preset through a temporary file, rejecting bad names, listing
 * presets, resolving ids to paths and deleting. PresetFiles gives each test a fresh folder and
 * rig. Members are built in declaration order, so the folder is in place before the rig is built
 * and outlives it. ScopedFileSizeLimit forces a write failure. The last test removes the app-data
 * folder and checks that every operation fails without creating folders in the root or working
 * directory.
 */
#include "PresetManagerTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using kol::test::PresetManagerRig;
using kol::test::ScopedAppDataFolder;

namespace
{
class PresetFiles : public ::testing::Test
{
protected:
    // Creates any missing parent folders first, so tests can place files at any depth below the
    // presets folder.
    juce::File makeFile (const juce::String& relativePath, const juce::String& text = "preset")
    {
        const auto file = appData.presets().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    // Serialises the whole tree, so a test can compare the live state before and after an
    // operation as one string.
    juce::String liveStateXml() { return rig.host.tree.copyState().toXmlString(); }

    int filesIn (const juce::File& folder) { return folder.getNumberOfChildFiles (juce::File::findFiles); }

    ScopedAppDataFolder appData;
    PresetManagerRig rig;
};

// Limits the size of files that this process may write, so that writes fail for root too.
class ScopedFileSizeLimit
{
public:
    // Only the soft limit is lowered, so the destructor can raise it again. SIGXFSZ is ignored so
    // that a write past the limit fails with an error instead of ending the test process.
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    // The limit is restored before the handler, so no write in between can raise SIGXFSZ while it
    // still has its default action.
    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit saved {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace

// The live tree carries isStateA and presetName, which the saved file must leave out. The name is
// trimmed to 'My Preset'.
TEST_F (PresetFiles, SavingWritesTheLiveStateAsAPresetFileWithCrLf)
{
    rig.setPlainValue (kol::params::kolFreq, 2500.0f);
    rig.setPlainValue (kol::params::bypassOn, 1.0f);
    rig.host.tree.state.setProperty ("isStateA", true, nullptr);
    rig.host.tree.state.setProperty ("presetName", "x", nullptr);

    juce::String savedId;
    const auto result = rig.manager->saveUserPreset ("  My Preset ", savedId);

    ASSERT_EQ (result.code, 0) << result.message;
    EXPECT_TRUE (result.message.isEmpty());
    EXPECT_EQ (savedId, "User/My Preset");

    const auto file = appData.user().getChildFile ("My Preset.mur");
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KOLParamsV1 "));
    EXPECT_TRUE (text.contains ("filterOffSentinelsVersion=\"1\""));
    EXPECT_TRUE (text.contains ("<PARAM id=\"bypassOn\" value=\"1.0\"/>\r\n"));
    EXPECT_FALSE (text.contains ("isStateA"));
    EXPECT_FALSE (text.contains ("presetName"));
    // Deleting every CR-LF pair and then finding no LF proves that no line ends with a bare LF.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1);
    EXPECT_EQ (filesIn (appData.user()), 1) << "no temporary file is left behind";

    // Moving the value away and loading the saved id back must restore 2500, so the file
    // round-trips.
    rig.setPlainValue (kol::params::kolFreq, 100.0f);
    ASSERT_TRUE (rig.manager->loadPresetFile (rig.manager->resolvePresetId (savedId)));
    EXPECT_FLOAT_EQ (rig.plainValue (kol::params::kolFreq), 2500.0f);
}

TEST_F (PresetFiles, SavingAgainReplacesTheWholeFile)
{
    juce::String savedId;
    rig.setPlainValue (kol::params::kolFreq, 2500.0f);
    ASSERT_EQ (rig.manager->saveUserPreset ("Same", savedId).code, 0);
    const auto file = appData.user().getChildFile ("Same.mur");
    // The padding makes the old file longer than the next save, so a leftover tail would show if
    // saving only overwrote the start.
    ASSERT_TRUE (file.replaceWithText (file.loadFileAsString() + juce::String::repeatedString ("<!-- padding -->", 100)));

    rig.setPlainValue (kol::params::kolFreq, 700.0f);
    ASSERT_EQ (rig.manager->saveUserPreset ("Same", savedId).code, 0);

    EXPECT_FALSE (file.loadFileAsString().contains ("padding"));
    EXPECT_TRUE (file.loadFileAsString().contains ("value=\"700.0\""));
    EXPECT_EQ (filesIn (appData.user()), 1);
}

TEST_F (PresetFiles, SaveDefaultPresetWritesTheLiveStateIntoTheFactoryDefault)
{
    rig.setPlainValue (kol::params::kolDriveDb, 33.0f);
    rig.manager->saveDefaultPreset();

    const auto text = appData.factory().getChildFile ("Default.mur").loadFileAsString();
    EXPECT_TRUE (text.contains ("<PARAM id=\"kolDriveDb\" value=\"33.0\"/>"));
    EXPECT_TRUE (text.contains ("filterOffSentinelsVersion=\"1\""));
}

TEST_F (PresetFiles, RejectedNamesWriteNothing)
{
    struct Case
    {
        const char* name;
        const char* message;
    };

    const Case cases[] {
        { "", "Preset name cannot be empty." },
        { "   ", "Preset name cannot be empty." },
        { "factory/Mine", "Cannot save into Factory." },
        { "FACTORY/Mine", "Cannot save into Factory." },
        { "../../Escape", "Invalid user preset path." },
        { "Sub/../../Escape", "Invalid user preset path." },
        { "/tmp/Escape", "Invalid user preset path." },
        { "Bass.mur", "Invalid user preset path." },  // would write User/Bass.mur, not User/Bass.mur.mur
    };

    for (const auto& c : cases)
    {
        // savedId starts as 'stale', so an empty result proves that a rejection clears it.
        juce::String savedId = "stale";
        const auto result = rig.manager->saveUserPreset (c.name, savedId);
        EXPECT_EQ (result.code, 1) << c.name;
        EXPECT_EQ (result.message, c.message) << c.name;
        EXPECT_TRUE (savedId.isEmpty()) << c.name;
    }

    // User stays empty. The presets folder keeps three entries, so a name like 'Sub/../../Escape',
    // which would land directly in the presets folder, created nothing there.
    EXPECT_EQ (appData.user().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (appData.presets().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
}

TEST_F (PresetFiles, AFailedWriteKeepsTheOldFileAndTheLiveState)
{
    const auto old = makeFile ("User/Keep.mur", kol::test::presetText ("  <PARAM id=\"kolFreq\" value=\"300\"/>\n"));
    const auto oldBytes = kol::test::fileBytes (old);
    rig.setPlainValue (kol::params::kolFreq, 2500.0f);
    const auto live = liveStateXml();

    juce::String savedId;
    PresetResult result;
    {
        // A 64-byte limit makes writing the temporary file fail, giving code 5. The scope ends
        // before the checks, so later reads and writes are unlimited. The old file stays
        // byte-identical, the live tree is unchanged, and User still holds one file, so the
        // temporary file is gone.
        const ScopedFileSizeLimit limit (64);
        result = rig.manager->saveUserPreset ("Keep", savedId);
    }

    EXPECT_EQ (result.code, 5);
    EXPECT_EQ (result.message, "Failed while writing temporary preset file.");
    EXPECT_TRUE (savedId.isEmpty());
    EXPECT_EQ (kol::test::fileBytes (old), oldBytes);
    EXPECT_EQ (liveStateXml(), live);
    EXPECT_EQ (filesIn (appData.user()), 1);
}

TEST_F (PresetFiles, AFolderInPlaceOfTheTargetIsNotReplaced)
{
    // A folder named Blocked.mur sits where the preset would go, so replacing it with the
    // temporary file fails with code 6. filesIn counts only files, so zero means no temporary file
    // was left.
    const auto blocker = makeFile ("User/Blocked.mur/inside");

    juce::String savedId;
    const auto result = rig.manager->saveUserPreset ("Blocked", savedId);

    EXPECT_EQ (result.code, 6);
    EXPECT_EQ (result.message, "Failed to replace preset target with temporary file.");
    EXPECT_TRUE (blocker.existsAsFile());
    EXPECT_EQ (filesIn (appData.user()), 0);
}

TEST_F (PresetFiles, ListsEveryPresetFileSortedIgnoringCase)
{
    makeFile ("User/b.mur");
    makeFile ("User/A.mur");
    makeFile ("User/Live/Snare.mur");
    // Neither the hidden temporary-style name nor notes.txt may appear among the ids. Ids drop the
    // .mur extension and keep subfolders, as in User/Live/Snare.
    makeFile ("User/.Snare.mur.tmp1a2b");
    makeFile ("User/notes.txt");

    const auto ids = rig.manager->listPresets();

    EXPECT_EQ (ids.size(), 17);
    for (const auto* id : { "Factory/Default", "Factory/Kick Click", "User/A", "User/b", "User/Live/Snare" })
        EXPECT_TRUE (ids.contains (id)) << id;

    // The sort ignores case, so User/b comes before User/Live/Snare, which a case-sensitive order
    // would reverse.
    for (int i = 1; i < ids.size(); ++i)
        EXPECT_LE (ids[i - 1].compareIgnoreCase (ids[i]), 0) << ids[i - 1] << " before " << ids[i];
}

TEST_F (PresetFiles, ResolvesIdsToFilesBelowThePresetsFolderOnly)
{
    makeFile ("User/Mine.mur");
    makeFile ("User/Default.mur");

    struct Case
    {
        const char* id;
        const char* file;  // below the presets folder; empty: treated as missing
    };

    // A bare name is looked up in User and then in Factory. 'Default' finds the user copy made
    // above, 'Kick Click' falls through to Factory, and 'Nothing', found in neither, resolves to
    // its User path. Ids are trimmed and backslashes act as separators. '..' is accepted only
    // while the result stays below the presets folder.
    const Case cases[] {
        { "Mine", "User/Mine.mur" },
        { "Default", "User/Default.mur" },
        { "Kick Click", "Factory/Kick Click.mur" },
        { "Nothing", "User/Nothing.mur" },
        { "Factory/Kick Click", "Factory/Kick Click.mur" },
        { "  Factory\\Kick Click.mur ", "Factory/Kick Click.mur" },
        { "User/Live/Snare", "User/Live/Snare.mur" },
        { "User/../Factory/Default", "Factory/Default.mur" },
        { "../../outside", "" },
        { "User/../../outside", "" },
        { "Factory/./Default", "Factory/Default.mur" },
        { "User/. ./Mine", "" },
        { "..", "User/...mur" },  // a bare name: the file "...mur"
        { "/etc/passwd", "" },
    };

    for (const auto& c : cases)
    {
        const auto expected = juce::String (c.file).isEmpty() ? juce::File() : appData.presets().getChildFile (c.file);
        EXPECT_EQ (rig.manager->resolvePresetId (c.id), expected) << c.id;
    }
}

TEST_F (PresetFiles, DeletesOnlyUserPresets)
{
    const auto gone = makeFile ("User/Gone.mur");
    const auto solo = makeFile ("Solo.mur");
    const auto other = makeFile ("Other/X.mur");
    const auto factoryDefault = appData.factory().getChildFile ("Default.mur");

    struct Case
    {
        const char* id;
        bool succeeds;
    };

    // Deleting reports success when the user file is already missing, as with 'Solo', whose bare
    // name resolves into User and not to the presets root. Any id that resolves into Factory or
    // another folder fails, and the file is kept.
    const Case cases[] {
        { "User/Gone", true },
        { "Gone", true },  // already gone: nothing to delete
        { "Factory/Default", false },
        { "Default", false },
        { "User/../Factory/Default", false },  // the factory file
        { "Other/X", false },
        { "Solo", true },  // a bare name looks in User and Factory only
    };

    for (const auto& c : cases)
        EXPECT_EQ (rig.manager->deleteUserPreset (c.id), c.succeeds) << c.id;

    EXPECT_FALSE (gone.exists());
    EXPECT_TRUE (solo.existsAsFile());
    EXPECT_TRUE (other.existsAsFile());
    EXPECT_TRUE (factoryDefault.existsAsFile());
}

TEST (PresetManagerWithoutAppDataFolder, CreatesNothingAndFailsCleanly)
{
    const auto root = juce::File ("/");
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto elsewhere = juce::File::createTempFile (".mur");
    ASSERT_TRUE (elsewhere.replaceWithText (kol::test::presetText ("  <PARAM id=\"kolFreq\" value=\"300\"/>\n")));
    // These folders are checked before the test, so any folder found in them afterwards can only
    // come from the code under test.
    for (const auto& folder : { root, cwd })
        ASSERT_FALSE (folder.getChildFile ("orlenk").exists()) << folder.getFullPathName();

    ScopedAppDataFolder appData;
    appData.removeAppDataFolder();
    // The app-data folder is removed and embedded presets are marked as not installed. Loading the
    // default must then set factoryPresetSyncFailed and load nothing, rather than build the preset
    // tree somewhere else.
    kol::state::embeddedPresetsInstalled = false;
    PresetManagerRig rig;
    rig.manager->loadDefaultPreset();

    for (const auto& folder : { root, cwd })
        for (const auto* name : { "orlenk", "Presets", "Factory", "User", kol::state::shippedPresetManifestName })
            EXPECT_FALSE (folder.getChildFile (name).exists()) << folder.getChildFile (name).getFullPathName();

    juce::String savedId;
    EXPECT_EQ (rig.manager->getPresetsFolder(), juce::File());
    EXPECT_TRUE (kol::state::factoryPresetSyncFailed);
    EXPECT_TRUE (rig.loadedIds.isEmpty());
    EXPECT_FALSE (rig.manager->loadPresetFile (elsewhere));
    EXPECT_TRUE (rig.manager->listPresets().isEmpty());
    EXPECT_EQ (rig.manager->resolvePresetId ("Factory/Default"), juce::File());
    // Saving fails with a nonzero code. Deleting reports success because there is nothing to
    // delete, matching the already-missing case above.
    EXPECT_NE (rig.manager->saveUserPreset ("Mine", savedId).code, 0);
    EXPECT_TRUE (rig.manager->deleteUserPreset ("User/Mine"));
    EXPECT_FALSE (root.getChildFile ("User").exists());
    elsewhere.deleteFile();
}
