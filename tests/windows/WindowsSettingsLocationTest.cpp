// Both settings files of the interface lie in the orlenk folder of the roaming application-data
// folder, where JUCE's own default rule for a folder named "orlenk" puts them too.

#include "platform/SettingsLocation.h"
#include "support/TestEnvironment.h"
#include "ui/shortcuts/ShortcutPreference.h"

#include <gtest/gtest.h>

TEST (WindowsSettingsLocation, BothFilesLieInTheRoamingOrlenkFolder)
{
    const auto folder = kol::test::userAppDataFolder().getChildFile ("orlenk");
    ASSERT_TRUE (folder.getParentDirectory().isDirectory()) << folder.getFullPathName();

    const auto sizeOptions = kol::platform::settingsFileOptions ("orlenk", "Rescale-KOL", "settings");
    EXPECT_EQ (kol::platform::settingsFileOf (sizeOptions), folder.getChildFile ("Rescale-KOL.settings"));
    EXPECT_EQ (murUiShortcuts::getPreferenceFile ("KOL"), folder.getChildFile ("Rescale-KOL-Shortcuts.pref"));

    auto plainOptions = sizeOptions;
    plainOptions.folderName = "orlenk";
    EXPECT_EQ (plainOptions.getDefaultFile(), folder.getChildFile ("Rescale-KOL.settings"));
}
