#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// Brings a component to the front of its siblings and gives it the keyboard focus, unless the focus
// already lies inside it: a dialog raised again keeps the focus on its text field or button.
inline void raiseWithFocus (juce::Component& component)
{
    component.toFront (! component.hasKeyboardFocus (true));
}
} // namespace orlenk::ui
