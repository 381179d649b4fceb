#include "platform/AppDataFolder.h"
#include "platform/KeyState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace
{
// Sets an environment variable for one scope and puts the old value back afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* nameToSet, const char* value) : name (nameToSet)
    {
        if (const char* old = std::getenv (name))
            previous = old;

        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }

    ~ScopedEnvironment()
    {
        if (previous)
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};
} // namespace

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
