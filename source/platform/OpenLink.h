#pragma once

#include <juce_core/juce_core.h>

namespace kol::platform
{
// Opens a web address in the user's browser and returns at once. Nothing is left behind in the
// calling process: on Linux the browser command runs in a detached grandchild that the system
// reaps, never in a child of the host. False when the command could not be started.
bool openLinkInBrowser (const juce::URL& link);
} // namespace kol::platform
