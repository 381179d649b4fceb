#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace orlenk::rt
{
// A message-thread timer that turns requests raised on any thread into one callback per tick.
// Requesting is a single atomic store: nothing is allocated or posted.
class MessageThreadPoller final : private juce::Timer
{
public:
    explicit MessageThreadPoller (std::function<void()> callbackToRun);
    ~MessageThreadPoller() override;

    void start (int periodMs)
    {
        jassert (periodMs > 0);
        startTimer (periodMs);
    }
    void stop() { stopTimer(); }

    void requestCallback() noexcept { pending.store (true); }
    void cancelRequest() noexcept { pending.store (false); }
    bool hasPendingRequest() const noexcept { return pending.load(); }

    // The tick; public so that tests can drive it without a running message loop.
    void timerCallback() override;

private:
    std::function<void()> callback;
    std::atomic<bool> pending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageThreadPoller)
};
} // namespace orlenk::rt
