#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kol::test::ui
{
// Puts the component on the desktop as a real window and lets it appear. Needs a display (xvfb-run -a);
// the test main prepares it (createWindowManagerAtoms).
inline void showAsWindow (juce::Component& component)
{
    component.addToDesktop (0);

    component.setVisible (true);
    component.toFront (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
} // namespace kol::test::ui
