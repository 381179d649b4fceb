#pragma once

#include <functional>

namespace kol::host
{
// Runs the message loop until keepRunning answers false (asked after every dispatched message).
// On Linux the loop sleeps until there is work, so an idle host costs nothing and what a plug-in
// adds to the host's own thread can be measured; elsewhere it wakes every few milliseconds.
void runMessageLoopWhile (const std::function<bool()>& keepRunning);
} // namespace kol::host
