#pragma once

#include <juce_events/juce_events.h>

namespace kol::test
{
// Points HOME and XDG_CONFIG_HOME at a fresh temporary folder for the whole test process.
void isolateUserFolders();
void removeIsolatedUserFolders();

// The temporary HOME of this process.
juce::File isolatedHome();

// The user's roaming application-data folder as the system reports it: the temporary
// XDG_CONFIG_HOME on Linux, the roaming known folder on Windows (the Wine prefix's under Wine).
juce::File userAppDataFolder();

// Runs the message loop for the given time, so timers and async calls are served.
void pumpMessages (int milliseconds);
} // namespace kol::test
