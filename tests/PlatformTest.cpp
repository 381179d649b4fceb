/*
 * Checks three platform helpers against tables of cases: the roaming app-data folder taken from
 * XDG_CONFIG_HOME and HOME, the held keys and mouse buttons, and the detector that decides
 * vertical blanks have stopped. Each case runs in its own loop pass, so the environment overrides
 * and the detector object start fresh every time.
 */
#include "platform/AppDataFolder.h"
#include "platform/KeyState.h"
#include "platform/VBlankSilence.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

using kol::test::ScopedEnvironment;

TEST (Platform, RoamingAppDataFolderFollowsTheXdgRules)
{
    // An empty expected path means no usable folder. A relative XDG_CONFIG_HOME falls back to
    // HOME/.config, but a missing or relative HOME gives a default juce::File.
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
        // Both overrides last for one loop pass only, so no case sees the variables of the case
        // before it.
        ScopedEnvironment xdg ("XDG_CONFIG_HOME", c.xdg);
        ScopedEnvironment home ("HOME", c.home);
        const auto folder = kol::platform::roamingAppDataFolder();

        if (*c.expected == 0)
            EXPECT_EQ (folder, juce::File()) << (c.home ? c.home : "(no HOME)");
        else
            EXPECT_EQ (folder.getFullPathName(), juce::String (c.expected));
    }
}

// Nobody presses anything while the test runs, so every key and button must read as released.
TEST (Platform, NoGestureKeysAreHeldWithoutAUser)
{
    const auto keys = kol::platform::readHeldKeys();
    EXPECT_FALSE (keys.ctrl);
    EXPECT_FALSE (keys.shift);
    EXPECT_FALSE (keys.windowsKey);
    EXPECT_FALSE (keys.rightButton);
    EXPECT_FALSE (keys.middleButton);
}

TEST (Platform, VerticalBlanksCountAsStoppedAfterAQuietStretchOfTicks)
{
    // A timeline of ticks; 'v' before a tick means vertical blanks arrived since the last one.
    struct Step
    {
        juce::uint32 tickMs;
        bool vblankBefore;
        bool quiet;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
    };
    // quietMs is the stretch after which ticks without blanks count as quiet. Each step may signal
    // a blank and then asks isQuiet at that tick's time. In the first case the watch starts at
    // 1000, so the tick at 1000 + q - 1 is still not quiet and the one at 1000 + q is.
    constexpr auto q = kol::platform::VBlankSilence::quietMs;
    const Case cases[] {
        { "never a vertical blank: quiet once the ticks have run for the quiet time",
          { { 1000, false, false }, { 1016, false, false }, { 1000 + q - 1, false, false }, { 1000 + q, false, true },
            { 1000 + q + 16, false, true } } },
        { "a vertical blank between every two ticks: never quiet",
          { { 0, false, false }, { 60, true, false }, { 120, true, false }, { 180, true, false }, { 240, true, false } } },
        { "blanks that stop: quiet a quiet time after the last tick that saw one",
          { { 0, false, false }, { 16, true, false }, { 32, false, false }, { 16 + q - 1, false, false }, { 16 + q, false, true } } },
        { "a blank after a quiet stretch ends it at once",
          { { 0, false, false }, { 64, false, false }, { q, false, true }, { q + 16, true, false }, { q + 32, false, false } } },
        { "a gap in the ticks (a stopped timer) starts the watch anew",
          { { 0, false, false }, { 64, false, false }, { 64 + q + 1, false, false }, { 64 + q + 17, false, false },
            { 64 + 2 * q + 1, false, true } } },
        { "the millisecond counter's wrap changes nothing",
          { { 0xFFFFFFF0u, false, false }, { 0xFFFFFFF0u + 16, false, false }, { 0xFFFFFFF0u + 64, false, false },
            { 0xFFFFFFF0u + q, false, true } } },
    };

    // In the gap case the tick at 64 + q + 1 comes more than q after the tick at 64, so it
    // restarts the watch, and quiet arrives only q later, at 64 + 2q + 1. In the wrap case
    // 0xFFFFFFF0 + 16 wraps to 0, yet those ticks still count as 16 ms apart.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        kol::platform::VBlankSilence silence;

        for (const auto& step : c.steps)
        {
            if (step.vblankBefore)
                silence.vblankArrived();

            EXPECT_EQ (silence.isQuiet (step.tickMs), step.quiet) << "tick at " << step.tickMs;
        }
    }
}
