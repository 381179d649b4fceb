#pragma once

#include "support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kol::test::ui
{
// The window system maps a new window in its own time, and only a mapped window takes the focus:
// waits until the component's window has it. On Windows a hosted plug-in's editor takes the focus
// into a child window of its own, which the host's peer does not count as focused: there the window
// is on screen once it shows.
inline void waitUntilOnScreen (juce::Component& window)
{
    // CTest runs the suites that open windows one at a time on the shared display (the x_display
    // lock of tests/CMakeLists.txt) and marks every other test with this variable: a window opened
    // beside another test's would take the keyboard focus from it, and the framework closes the
    // call-out boxes of a process that loses the focus.
    EXPECT_TRUE (juce::SystemStats::getEnvironmentVariable ("KOL_TEST_SHARES_THE_DISPLAY", {}).isEmpty())
        << "this suite opens a window: list it with the suites that take turns on the display";

    const auto isOnScreen = [&window]
    {
        auto* peer = window.getPeer();

       #if JUCE_WINDOWS
        return peer != nullptr && window.isShowing();
       #else
        if (peer != nullptr && ! peer->isFocused())
            window.toFront (true);

        return peer != nullptr && peer->isFocused();
       #endif
    };

    EXPECT_TRUE (kol::test::pumpUntil (isOnScreen)) << "the window never came on screen";
}

// Puts the component on the desktop as a real window and lets it appear. Needs a display (xvfb-run -a);
// the test main prepares it (createWindowManagerAtoms).
inline void showAsWindow (juce::Component& component)
{
    component.addToDesktop (0);

    component.setVisible (true);
    component.toFront (true);
    waitUntilOnScreen (component);
}
} // namespace kol::test::ui
