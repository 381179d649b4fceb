#pragma once

namespace kol::platform
{
// Keys and mouse buttons held at the moment of the call, read from the system rather than from
// an event.
struct HeldKeys
{
    bool ctrl = false;
    bool shift = false;
    bool windowsKey = false; // left or right
    bool leftButton = false;
    bool rightButton = false;
    bool middleButton = false;
};

HeldKeys readHeldKeys();
} // namespace kol::platform
