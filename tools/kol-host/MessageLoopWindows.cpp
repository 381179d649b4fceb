#include "MessageLoop.h"

#include <juce_events/juce_events.h>

namespace kol::host
{
// Dispatches in slices of up to 50 ms, asking keepRunning after each slice.
void runMessageLoopWhile (const std::function<bool()>& keepRunning)
{
    while (keepRunning())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
} // namespace kol::host
