#pragma once

#include "platform/KeyState.h"

namespace murAaxAutomation
{
// True while the AAX automation gesture is held: Ctrl and a Windows key down, Shift up, neither
// the right nor the middle button down (Alt does not matter). Read from the system at the moment
// of the call, not from an event.
bool getAutomationGesture();

// The keys and buttons held now, from the platform layer or from the reader set below.
kol::platform::HeldKeys readHeldKeys();

using KeyReader = kol::platform::HeldKeys (*)();

// Replaces the platform's key reader (tests); nullptr restores it. Message thread only.
void setKeyReader (KeyReader reader);
} // namespace murAaxAutomation
