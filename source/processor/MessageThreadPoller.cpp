/*
 * Each tick clears the pending flag and runs the callback if the flag was set, so all requests
 * between ticks collapse into one call.
 */
#include "processor/MessageThreadPoller.h"

namespace orlenk::rt
{
MessageThreadPoller::MessageThreadPoller (std::function<void()> callbackToRun)
    : callback (std::move (callbackToRun))
{
}

MessageThreadPoller::~MessageThreadPoller()
{
    stopTimer();
    pending.store (false);
    callback = nullptr;
}

void MessageThreadPoller::timerCallback()
{
    if (pending.exchange (false) && callback != nullptr)
        callback();
}
} // namespace orlenk::rt
