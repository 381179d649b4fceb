#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace orlenk::ui
{
// For a component that may be destroyed off the message thread: list it as the class's first
// base and call acquire first thing in the destructor. The message-manager lock is then held
// until every member and the component bases are gone, since a first base is destroyed last.
// A thread that already holds the lock (or the message thread) takes nothing.
class TeardownLock
{
protected:
    void acquireTeardownLock()
    {
        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && ! mm->currentThreadHasLockedMessageManager())
            teardownLock = std::make_unique<juce::MessageManagerLock>();
    }

private:
    std::unique_ptr<juce::MessageManagerLock> teardownLock;
};
} // namespace orlenk::ui
