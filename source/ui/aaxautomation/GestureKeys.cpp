/*
 * Reads held keys through a replaceable function pointer and derives the automation gesture from
 * them.
 */
#include "ui/aaxautomation/GestureKeys.h"

namespace murAaxAutomation
{
namespace
{
KeyReader keyReader = nullptr;
} // namespace

kol::platform::HeldKeys readHeldKeys()
{
    // A null reader falls back to the platform query on every call.
    return keyReader != nullptr ? keyReader() : kol::platform::readHeldKeys();
}

bool getAutomationGesture()
{
    const auto keys = readHeldKeys();
    return keys.ctrl && keys.windowsKey && ! keys.shift && ! keys.rightButton && ! keys.middleButton;
}

void setKeyReader (KeyReader reader)
{
    keyReader = reader;
}
} // namespace murAaxAutomation
