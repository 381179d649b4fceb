#include "MessageLoop.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's Linux event loop step: with false it sleeps in poll until a message, a display
// event or another registered descriptor arrives, and dispatches it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kol::host
{
void runMessageLoopWhile (const std::function<bool()>& keepRunning)
{
    while (keepRunning())
        juce::dispatchNextMessageOnSystemQueue (false);
}
} // namespace kol::host
