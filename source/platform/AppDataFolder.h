#pragma once

#include <juce_core/juce_core.h>

namespace kol::platform
{
// The user's roaming application-data folder (Windows: CSIDL_APPDATA; Linux: $XDG_CONFIG_HOME,
// else ~/.config). Returns an invalid juce::File when there is none; callers must then create,
// write and delete nothing.
juce::File roamingAppDataFolder();
} // namespace kol::platform
