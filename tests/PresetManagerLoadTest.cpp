/*
 * Tests how PresetManager::loadPresetFile and loadDefaultPreset apply a preset file to a live
 * parameter tree. Each test gets a fresh application-data folder and a PresetManagerRig. The rig's
 * manager works on rig.host.tree and adds every id it reports as loaded to rig.loadedIds. A test
 * writes preset text under the Presets folder with writePreset, loads it, and then checks plain
 * parameter values, tree properties and the reported ids. The bad-file test instead compares the
 * whole tree, serialised as XML, before and after each load.
 */
#include "PresetManagerTestSupport.h"

#include <gtest/gtest.h>

using kol::test::PresetManagerRig;
using kol::test::ScopedAppDataFolder;

namespace
{
class PresetLoad : public ::testing::Test
{
protected:
    // The path is relative to the Presets folder, for example "User/Bypassed.mur". The parent
    // folder is created first because User may not exist yet. Any existing file is replaced, so
    // the bad-file loop can reuse one file name. The text is written without a byte-order mark;
    // the BOM test adds one by hand.
    juce::File writePreset (const juce::String& relativePath, const juce::String& text)
    {
        const auto file = appData.presets().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, nullptr);
        return file;
    }

    // Serialises a copy of the whole state, so any changed parameter or property shows up as a
    // difference in the text.
    juce::String liveStateXml() { return rig.host.tree.copyState().toXmlString(); }

    // Declared before rig, so the environment already points at the fresh folder when the manager
    // is built. It is also destroyed after rig.
    ScopedAppDataFolder appData;
    PresetManagerRig rig;
};

// Records the two load flags whenever a parameter changes.
struct FlagRecorder : juce::AudioProcessorValueTreeState::Listener
{
    // Only a reference to the rig's flags is kept, so the recorder must not outlive the rig.
    explicit FlagRecorder (const std::array<std::atomic<bool>, 2>& watchedFlags) : flags (watchedFlags) {}

    void parameterChanged (const juce::String&, float) override
    {
        sawChange = true;
        // allRaised starts true and can only turn false. It therefore means something only
        // together with sawChange, which is why the test checks both.
        allRaised = allRaised && flags[0] && flags[1];
    }

    const std::array<std::atomic<bool>, 2>& flags;
    bool sawChange = false, allRaised = true;
};
} // namespace

// The listener proves the parameter change happened while both load flags were raised. The last
// two checks prove both flags were lowered again once loadPresetFile returned. The reported id is
// the folder name plus the file name without .mur.
TEST_F (PresetLoad, AFactoryPresetLoadsUnderTheLoadFlagsAndReportsItsId)
{
    FlagRecorder recorder (rig.loadFlags);
    rig.host.tree.addParameterListener (kol::params::kolFreq, &recorder);

    // The factory file is there because constructing the manager fills the Factory folder; nothing
    // in this test writes it.
    ASSERT_TRUE (rig.manager->loadPresetFile (appData.factory().getChildFile ("Kick Click.mur")));
    rig.host.tree.removeParameterListener (kol::params::kolFreq, &recorder);

    EXPECT_EQ (rig.loadedIds, juce::StringArray ("Factory/Kick Click"));
    EXPECT_FLOAT_EQ (rig.plainValue (kol::params::kolFreq), 4239.0f);
    EXPECT_FLOAT_EQ (rig.plainValue (kol::params::kolAmount), 0.418f);
    EXPECT_FLOAT_EQ (rig.plainValue (kol::params::limiterButton), 1.0f);
    EXPECT_TRUE (recorder.sawChange);
    EXPECT_TRUE (recorder.allRaised);
    EXPECT_FALSE (rig.loadFlags[0]);
    EXPECT_FALSE (rig.loadFlags[1]);
}

// Drive is moved to 30 first, so reading 18 back proves that the default preset was actually
// applied.
TEST_F (PresetLoad, TheDefaultPresetLoadsAsFactoryDefault)
{
    rig.setPlainValue (kol::params::kolDriveDb, 30.0f);
    rig.manager->loadDefaultPreset();

    EXPECT_EQ (rig.loadedIds, juce::StringArray ("Factory/Default"));
    EXPECT_FLOAT_EQ (rig.plainValue (kol::params::kolDriveDb), 18.0f);
}

// Checked in both directions. A preset with bypass on leaves a live 0 at 0, and a preset with
// bypass off leaves a live 1 at 1. bypassOn is never taken from the file.
TEST_F (PresetLoad, TheLiveBypassIsKept)
{
    const auto file = writePreset ("User/Bypassed.mur", kol::test::presetText ("  <PARAM id=\"bypassOn\" value=\"1.0\"/>\n"));
    const auto engaged = writePreset ("User/Engaged.mur", kol::test::presetText ("  <PARAM id=\"bypassOn\" value=\"0.0\"/>\n"));

    ASSERT_TRUE (rig.manager->loadPresetFile (file));
    EXPECT_FLOAT_EQ (rig.plainValue (kol::params::bypassOn), 0.0f);

    rig.setPlainValue (kol::params::bypassOn, 1.0f);
    ASSERT_TRUE (rig.manager->loadPresetFile (engaged));
    EXPECT_FLOAT_EQ (rig.plainValue (kol::params::bypassOn), 1.0f);
}

// The file sets only kolDriveDb. kolFreq was moved to 2500 and falls back to its default of 1000
// rather than keeping the live value. The live isStateA property is gone after the load, and
// neither isStateA nor presetName from the file's root is copied onto the tree.
TEST_F (PresetLoad, MissingParametersGetDefaultsAndSlotAttributesAreDropped)
{
    rig.setPlainValue (kol::params::kolFreq, 2500.0f);
    rig.host.tree.state.setProperty ("isStateA", true, nullptr);
    const auto file = writePreset ("User/Partial.mur",
                                   kol::test::presetText ("  <PARAM id=\"kolDriveDb\" value=\"30\"/>\n", "KOLParamsV1",
                                                          " filterOffSentinelsVersion=\"1\" isStateA=\"0\" presetName=\"x\""));

    ASSERT_TRUE (rig.manager->loadPresetFile (file));

    EXPECT_FLOAT_EQ (rig.plainValue (kol::params::kolDriveDb), 30.0f);
    EXPECT_FLOAT_EQ (rig.plainValue (kol::params::kolFreq), 1000.0f);
    EXPECT_FALSE (rig.host.tree.state.hasProperty ("isStateA"));
    EXPECT_FALSE (rig.host.tree.state.hasProperty ("presetName"));
    EXPECT_EQ (rig.loadedIds, juce::StringArray ("User/Partial"));
}

// Both files hold hpfHz 10 and lpfHz 20000. Only the old file, whose root has no
// filterOffSentinelsVersion attribute, gets them migrated, to 0 and 20001. The current file keeps
// 20000. After either load the live tree carries version 1.
TEST_F (PresetLoad, OldFilterOffValuesAreMigratedAndTheMarkerStaysOnTheLiveTree)
{
    const auto params = "  <PARAM id=\"hpfHz\" value=\"10\"/>\n  <PARAM id=\"lpfHz\" value=\"20000\"/>\n";
    const auto old = writePreset ("User/Old.mur", kol::test::presetText (params, "KOLParamsV1", ""));
    const auto current = writePreset ("User/Current.mur", kol::test::presetText (params));

    ASSERT_TRUE (rig.manager->loadPresetFile (old));
    EXPECT_FLOAT_EQ (rig.plainValue (kol::params::hpfHz), 0.0f);
    EXPECT_FLOAT_EQ (rig.plainValue (kol::params::lpfHz), 20001.0f);
    EXPECT_EQ ((int) rig.host.tree.state.getProperty (kol::params::filterOffSentinelsVersionProperty), 1);

    ASSERT_TRUE (rig.manager->loadPresetFile (current));
    EXPECT_FLOAT_EQ (rig.plainValue (kol::params::lpfHz), 20000.0f);
    EXPECT_EQ ((int) rig.host.tree.state.getProperty (kol::params::filterOffSentinelsVersionProperty), 1);
}

TEST_F (PresetLoad, AUtf8ByteOrderMarkIsAccepted)
{
    const auto file = writePreset ("User/Bom.mur", kol::test::presetText ("  <PARAM id=\"kolFreq\" value=\"300\"/>\n"));
    // Three UTF-8 byte-order-mark bytes are put in front of the file's existing bytes.
    juce::MemoryBlock bytes ("\xEF\xBB\xBF", 3);
    // file.getSize() is still the original length here, because the file is only replaced on the
    // next line.
    bytes.append (kol::test::fileBytes (file).getData(), (size_t) file.getSize());
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    ASSERT_TRUE (rig.manager->loadPresetFile (file));
    EXPECT_FLOAT_EQ (rig.plainValue (kol::params::kolFreq), 300.0f);
}

// Every case is written over the same User/Bad.mur. Each one must make the load return false and
// leave the serialised tree identical to before.
TEST_F (PresetLoad, ABadFileChangesNothing)
{
    const auto validParam = juce::String ("  <PARAM id=\"kolFreq\" value=\"300\"/>\n");
    // The comment alone is as long as the limit, so the file is larger than maxPresetFileBytes
    // even though it is otherwise a valid preset setting kolFreq to 300.
    auto oversized = kol::test::presetText (validParam + "<!--" + juce::String::repeatedString ("x", (int) PresetManager::maxPresetFileBytes) + "-->\n");

    struct Case
    {
        const char* what;
        juce::String text;
    };

    // Most cases wrap the valid kolFreq line in an otherwise normal preset, so the rejection must
    // come from the one part that differs. The truncated case cuts the text just before value=.
    const Case cases[] {
        { "another root", kol::test::presetText (validParam, "KOLParamsV2") },
        { "the root in other letter case", kol::test::presetText (validParam, "kolparamsv1") },
        { "an unknown id", kol::test::presetText (validParam + "  <PARAM id=\"nope\" value=\"1\"/>\n") },
        { "a value of letters", kol::test::presetText ("  <PARAM id=\"kolFreq\" value=\"abc\"/>\n") },
        { "a hexadecimal value", kol::test::presetText ("  <PARAM id=\"kolFreq\" value=\"0x10\"/>\n") },
        { "a missing value", kol::test::presetText ("  <PARAM id=\"kolFreq\"/>\n") },
        { "conflicting duplicates", kol::test::presetText (validParam + "  <PARAM id=\"kolFreq\" value=\"400\"/>\n") },
        { "content inside a PARAM", kol::test::presetText ("  <PARAM id=\"kolFreq\" value=\"300\"><x/></PARAM>\n") },
        { "a foreign element", kol::test::presetText (validParam + "  <STATE/>\n") },
        { "no XML", "just text" },
        { "an empty file", "" },
        { "truncated XML", kol::test::presetText (validParam).upToFirstOccurrenceOf ("value=", false, false) },
        { "an entity declaration", "<!DOCTYPE a [<!ENTITY e \"x\">]>\n<KOLParamsV1>&e;</KOLParamsV1>\n" },
        { "more than 1 MiB", oversized },
        { "a repeated attribute", kol::test::presetText (validParam, "KOLParamsV1", " presetName=\"x\" presetName=\"y\"") },
        // Bytes that made the framework's XML parser read past the end of its text.
        { "an unterminated reference in a broken tag", "<PROE:><OS<TE\"&#XEd" },
        { "an oversized reference in a broken tag", "<PROSET><TE\"&#X99999;999999999999OEROS<TE\"&#X" },
    };

    // Two parameters are moved off their defaults, so a load that applied even some defaults
    // before failing would change the XML.
    rig.setPlainValue (kol::params::kolFreq, 2500.0f);
    rig.setPlainValue (kol::params::inputGain, 3.0f);
    const auto before = liveStateXml();

    for (const auto& c : cases)
    {
        const auto file = writePreset ("User/Bad.mur", c.text);
        EXPECT_FALSE (rig.manager->loadPresetFile (file)) << c.what;
        EXPECT_EQ (liveStateXml(), before) << c.what;
    }

    // A missing file, a folder and a default-constructed File must fail the same way.
    EXPECT_FALSE (rig.manager->loadPresetFile (appData.user().getChildFile ("Missing.mur")));
    EXPECT_FALSE (rig.manager->loadPresetFile (appData.user()));
    EXPECT_FALSE (rig.manager->loadPresetFile ({}));
    EXPECT_EQ (liveStateXml(), before);
    // None of the failed loads may report an id; the callback only fires for a load that
    // succeeded.
    EXPECT_TRUE (rig.loadedIds.isEmpty());
}
