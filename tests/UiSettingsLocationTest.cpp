// Where the two settings files land: in the maker's folder of the roaming application-data
// folder, beside the presets ($XDG_CONFIG_HOME/orlenk, else ~/.config/orlenk).

#include "platform/SettingsLocation.h"
#include "processor/KolAudioProcessor.h"
#include "state/PresetManager.h"
#include "support/ScopedEnvironment.h"
#include "support/TestEnvironment.h"
#include "ui/shortcuts/ShortcutPreference.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using kol::test::ScopedEnvironment;

// Pairs each file name with the call that resolves its path, so both tests check the two files in
// one loop.
struct SettingsFileCase
{
    const char* fileName;
    std::function<juce::File()> locate;
};

// The first locator builds the options from maker "orlenk", name "Rescale-KOL" and suffix
// "settings"; the second asks the shortcut code for product "KOL"; both must end at
// orlenk/<fileName>.
const SettingsFileCase settingsFiles[] = {
    { "Rescale-KOL.settings",
      [] { return kol::platform::settingsFileOf (kol::platform::settingsFileOptions ("orlenk", "Rescale-KOL", "settings")); } },
    { "Rescale-KOL-Shortcuts.pref", [] { return murUiShortcuts::getPreferenceFile ("KOL"); } },
};

TEST (SettingsLocation, BothFilesLieBesideThePresets)
{
    KolAudioProcessor processor;
    ASSERT_NE (processor.getPresetManager(), nullptr);
    // The presets folder lies two levels below the maker folder, so going up twice yields the
    // folder that both settings files must share.
    const auto makerFolder = processor.getPresetManager()->getPresetsFolder().getParentDirectory().getParentDirectory();
    ASSERT_EQ (makerFolder, kol::test::userAppDataFolder().getChildFile ("orlenk"));

    for (const auto& c : settingsFiles)
        EXPECT_EQ (c.locate(), makerFolder.getChildFile (c.fileName)) << c.fileName;
}

TEST (SettingsLocation, FollowXdgConfigHomeElseHomeConfig)
{
    const auto elsewhere = kol::test::isolatedHome().getChildFile ("elsewhere");
    const auto home = kol::test::isolatedHome();

    for (const auto& c : settingsFiles)
    {
        SCOPED_TRACE (c.fileName);
        {
            // Each inner block limits its environment change to its own scope, so the three cases
            // run independently for each file.
            ScopedEnvironment xdg ("XDG_CONFIG_HOME", elsewhere.getFullPathName().toRawUTF8());
            EXPECT_EQ (c.locate(), elsewhere.getChildFile ("orlenk").getChildFile (c.fileName));
        }
        {
            ScopedEnvironment xdg ("XDG_CONFIG_HOME", nullptr);
            EXPECT_EQ (c.locate(), home.getChildFile (".config/orlenk").getChildFile (c.fileName));
        }
        {
            // Without any folder to use there is no file: nothing is read or written.
            ScopedEnvironment xdg ("XDG_CONFIG_HOME", nullptr);
            ScopedEnvironment noHome ("HOME", nullptr);
            // A default juce::File is the empty path, so this checks that no relative or guessed
            // location comes back.
            EXPECT_EQ (c.locate(), juce::File());
        }
    }
}
} // namespace
