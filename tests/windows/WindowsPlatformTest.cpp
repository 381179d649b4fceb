// The Windows side of source/platform, called directly.

#include "platform/AppDataFolder.h"
#include "platform/KeyState.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

// The expected folder must exist first, so a missing folder fails here rather than as a mismatch
// with the plug-in's lookup below.
TEST (WindowsPlatform, RoamingAppDataFolderIsTheUsersRoamingKnownFolder)
{
    const auto expected = kol::test::userAppDataFolder();
    ASSERT_TRUE (expected.isDirectory()) << expected.getFullPathName();

    const auto folder = kol::platform::roamingAppDataFolder();
    EXPECT_EQ (folder, expected) << folder.getFullPathName();
}

// Reads the live key and mouse-button state, so it holds only when nobody presses keys or buttons
// while the tests run.
TEST (WindowsPlatform, NoGestureKeysAreHeldWithoutAUser)
{
    const auto keys = kol::platform::readHeldKeys();
    EXPECT_FALSE (keys.ctrl);
    EXPECT_FALSE (keys.shift);
    EXPECT_FALSE (keys.windowsKey);
    EXPECT_FALSE (keys.leftButton);
    EXPECT_FALSE (keys.rightButton);
    EXPECT_FALSE (keys.middleButton);
}
