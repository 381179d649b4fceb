#include "platform/KeyState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kol::platform
{
// No AAX host runs on Linux and the framework does not track the Super keys there, so the
// Windows keys always read as up.
HeldKeys readHeldKeys()
{
    const auto modifiers = juce::ModifierKeys::getCurrentModifiersRealtime();

    HeldKeys keys;
    keys.ctrl = modifiers.isCtrlDown();
    keys.shift = modifiers.isShiftDown();
    keys.leftButton = modifiers.isLeftButtonDown();
    keys.rightButton = modifiers.isRightButtonDown();
    keys.middleButton = modifiers.isMiddleButtonDown();
    return keys;
}
} // namespace kol::platform
