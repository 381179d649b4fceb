/*
 * Tests PresetManager::validatePresetName, which cleans a typed name or returns an empty string
 * and writes one of two error messages. Tests isReservedDeviceName on upper-case names. Checks
 * that the file the overwrite question looks at is the file saveUserPreset writes and that
 * resolvePresetId maps back to it. Checks that a new KolAudioProcessor fills the factory presets
 * and starts both slots on Factory/Default.
 */
#include "PresetManagerTestSupport.h"

#include "processor/KolAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// These are the two texts the validator writes into its error argument. On success the error is
// expected to be empty.
const juce::String invalidName = "Preset name is invalid.";
const juce::String unusableName = "This preset name can't be used. Please choose another name.";
} // namespace

TEST (PresetNames, ValidationCleansOrRejectsTypedNames)
{
    // Sixty letters sit just below the 64-character cap, so the tail of each such case is what
    // gets cut.
    const auto sixtyLetters = juce::String::repeatedString ("a", 60);

    struct Case
    {
        juce::String typed;
        juce::String cleaned;  // empty: rejected with the error below
        juce::String error;
    };

    // Worked cases for the cap. Seventy x become 64. For sixty a, three blanks and "yyyy", the
    // blanks collapse to one, giving 65 characters, and the cut keeps " yyy". For sixty a, ".mur"
    // and "tail", the cut to 64 leaves a trailing ".mur", which is then removed, giving the sixty
    // letters. For CON followed by seventy dots and x, the cut leaves only dots after CON; those
    // are removed, and CON is reserved.
    const Case cases[] {
        { "  My Preset  ", "My Preset", {} },
        { "My Preset.MUR", "My Preset", {} },
        { "Bass.mur.", "Bass", {} },
        { "Bass.mur.mur", "Bass", {} },
        { "Bass .mur . ", "Bass", {} },
        { "Kick:Snare?Hat", "Kick Snare Hat", {} },
        { "a/b\\c|d<e>f*g\"h", "a b c d e f g h", {} },
        { "tab\tand\nnewline", "tab and newline", {} },
        { "lots     of   blanks", "lots of blanks", {} },
        { "trailing dots...", "trailing dots", {} },
        { ".hidden", ".hidden", {} },
        { "COM10", "COM10", {} },
        { "COM0", "COM0", {} },
        { "Company", "Company", {} },
        { "Console", "Console", {} },
        { juce::String::repeatedString ("x", 70), juce::String::repeatedString ("x", 64), {} },
        { sixtyLetters + "   " + "yyyy", sixtyLetters + " yyy", {} },
        { sixtyLetters + ".mur" + "tail", sixtyLetters, {} },
        { "", {}, invalidName },
        { "   ", {}, invalidName },
        { "...", {}, invalidName },
        { ". . .", {}, invalidName },
        { ".mur", {}, invalidName },
        { "/", {}, invalidName },
        { "con", {}, unusableName },
        { "NUL", {}, unusableName },
        { "Aux.mur", {}, unusableName },
        { "com1", {}, unusableName },
        { "LPT9", {}, unusableName },
        { "COM1 and more", {}, unusableName },
        { "CON" + juce::String::repeatedString (".", 70) + "x", {}, unusableName },
    };

    for (const auto& c : cases)
    {
        // Starting from "stale" proves the validator also clears the error when it succeeds.
        juce::String error = "stale";
        EXPECT_EQ (PresetManager::validatePresetName (c.typed, error), c.cleaned) << c.typed;
        EXPECT_EQ (error, c.error) << c.typed;
    }
}

// A reserved name stays reserved when followed by a blank, plus sign or dot and more text. COM and
// LPT only count with a single digit from 1 to 9. The function is only given names that are
// already upper case.
TEST (PresetNames, ReservedDeviceNames)
{
    struct Case
    {
        const char* upperCaseName;
        bool reserved;
    };

    const Case cases[] {
        { "CON", true }, { "PRN", true }, { "AUX", true }, { "NUL", true },
        { "COM1", true }, { "COM9", true }, { "LPT1", true }, { "LPT9", true },
        { "COM 5", true }, { "COM+3", true }, { "LPT1 X", true }, { "COM1.TXT", true },
        { "COM10", false }, { "COM0", false }, { "COM", false }, { "LPT-1", false },
        { "COMPANY", false }, { "CONSOLE", false }, { "NULL", false }, { "COM99999999999", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isReservedDeviceName (c.upperCaseName), c.reserved) << c.upperCaseName;
}

// The overwrite question looks at User/<cleaned name>.mur: that must be the file the save writes.
TEST (PresetNames, TheOverwriteCheckLooksAtTheFileThatTheSaveWrites)
{
    kol::test::ScopedAppDataFolder appData;
    kol::test::PresetManagerRig rig;

    // Five of these spellings clean to Bass. In "Sub.mur.x" and "a.b", the .mur is not at the end,
    // so it is kept.
    for (const auto* typed : { "Bass", "Bass.mur", "Bass.mur.", "Bass.mur.mur", " Bass.MUR ", "Sub.mur.x", "a.b" })
    {
        juce::String error, savedId;
        const auto name = PresetManager::validatePresetName (typed, error);
        ASSERT_TRUE (name.isNotEmpty()) << typed;

        // Built the same way the overwrite question builds it: the trimmed cleaned name plus .mur
        // in the User folder.
        const auto checked = rig.manager->getUserFolder().getChildFile (name.trim() + ".mur");
        // A result code of 0 means the save succeeded.
        ASSERT_EQ (rig.manager->saveUserPreset (name, savedId).code, 0) << typed;

        EXPECT_TRUE (checked.existsAsFile()) << typed;
        EXPECT_EQ (rig.manager->resolvePresetId (savedId), checked) << typed;
    }

    EXPECT_TRUE (rig.manager->listPresets().contains ("User/Sub.mur.x"));
    // Seven saves give three files, because the five Bass spellings all write and overwrite the
    // same file.
    EXPECT_EQ (appData.user().getNumberOfChildFiles (juce::File::findFiles), 3);  // Bass, Sub.mur.x, a.b
}

TEST (PresetManagerInProcessor, ANewInstanceSetsUpThePresetsAndStartsOnTheDefault)
{
    kol::test::ScopedAppDataFolder appData;
    KolAudioProcessor processor;

    ASSERT_NE (processor.getPresetManager(), nullptr);
    EXPECT_EQ (processor.getPresetManager()->getPresetsFolder(), appData.presets());
    // A fresh processor writes the fourteen factory presets and the manifest into the redirected
    // folder and reports no sync failure.
    EXPECT_EQ (appData.factory().getNumberOfChildFiles (juce::File::findFiles), 14);
    EXPECT_TRUE (appData.manifest().existsAsFile());
    EXPECT_FALSE (kol::state::factoryPresetSyncFailed);

    auto& tree = processor.getParameterTree();
    EXPECT_EQ ((int) tree.state.getProperty (kol::params::filterOffSentinelsVersionProperty), 1);
    // The raw value is in plain units, so 18 is the default drive in dB and not a normalised
    // value.
    EXPECT_FLOAT_EQ (tree.getRawParameterValue (kol::params::kolDriveDb)->load(), 18.0f);

    juce::String a, b;
    processor.getSlotPresetNames (a, b);
    EXPECT_EQ (a, "Factory/Default");
    EXPECT_EQ (b, "Factory/Default");
}
