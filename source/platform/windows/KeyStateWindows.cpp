/*
 * Reads every key straight from GetAsyncKeyState, so the result is the state at this moment
 * whichever window has focus; mouse buttons first pass through the swapped-buttons setting.
 */
#include "platform/KeyState.h"

#include <windows.h>

namespace kol::platform
{
namespace
{
bool isDown (int virtualKey)
{
    // The high bit marks the key as down now; the low bit, pressed since an earlier call, is
    // ignored.
    return (GetAsyncKeyState (virtualKey) & 0x8000) != 0;
}

// GetAsyncKeyState reports physical buttons; follow the user's swapped-buttons setting.
int physicalButton (int logicalButton)
{
    if (GetSystemMetrics (SM_SWAPBUTTON) == 0)
        return logicalButton;

    return logicalButton == VK_LBUTTON ? VK_RBUTTON : (logicalButton == VK_RBUTTON ? VK_LBUTTON : logicalButton);
}
} // namespace

HeldKeys readHeldKeys()
{
    HeldKeys keys;
    keys.ctrl = isDown (VK_CONTROL);
    keys.shift = isDown (VK_SHIFT);
    keys.windowsKey = isDown (VK_LWIN) || isDown (VK_RWIN);
    keys.leftButton = isDown (physicalButton (VK_LBUTTON));
    keys.rightButton = isDown (physicalButton (VK_RBUTTON));
    keys.middleButton = isDown (VK_MBUTTON);
    return keys;
}
} // namespace kol::platform
