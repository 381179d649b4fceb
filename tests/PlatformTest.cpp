#include "platform/AppDataFolder.h"
#include "platform/KeyState.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

using kol::test::ScopedEnvironment;

TEST (Platform, RoamingAppDataFolderFollowsTheXdgRules)
{
    struct Case { const char* xdg; const char* home; const char* expected; };
    const Case cases[] = {
        { "/tmp/kol-xdg", "/tmp/kol-home", "/tmp/kol-xdg" },
        { nullptr, "/tmp/kol-home", "/tmp/kol-home/.config" },
        { "", "/tmp/kol-home", "/tmp/kol-home/.config" },
        { "relative/config", "/tmp/kol-home", "/tmp/kol-home/.config" },
        { nullptr, nullptr, "" },
        { nullptr, "relative-home", "" },
    };

    for (const auto& c : cases)
    {
        ScopedEnvironment xdg ("XDG_CONFIG_HOME", c.xdg);
        ScopedEnvironment home ("HOME", c.home);
        const auto folder = kol::platform::roamingAppDataFolder();

        if (*c.expected == 0)
            EXPECT_EQ (folder, juce::File()) << (c.home ? c.home : "(no HOME)");
        else
            EXPECT_EQ (folder.getFullPathName(), juce::String (c.expected));
    }
}

TEST (Platform, NoGestureKeysAreHeldWithoutAUser)
{
    const auto keys = kol::platform::readHeldKeys();
    EXPECT_FALSE (keys.ctrl);
    EXPECT_FALSE (keys.shift);
    EXPECT_FALSE (keys.windowsKey);
    EXPECT_FALSE (keys.rightButton);
    EXPECT_FALSE (keys.middleButton);
}
