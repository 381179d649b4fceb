/*
 * Serves a plug-in's view as its frame and as a Linux run loop that is driven only on the calling
 * thread. The plug-in registers file-descriptor handlers and timers into two vectors. runUntil
 * calls runOnce again and again: each pass polls the registered descriptors, calls the handlers
 * whose descriptors are ready, then fires the timers that are due. A callback may register or
 * unregister entries while a pass runs, so runOnce checks that an entry is still registered before
 * calling it. A resize request is passed straight back to the view's onSize.
 */
#include "HostRunLoopFrame.h"

#if JUCE_LINUX

#include <poll.h>

using namespace Steinberg;

namespace kol::test::direct
{
bool HostRunLoopFrame::runUntil (const std::function<bool()>& condition, int deadlineMs)
{
    // The deadline is fixed once, before the first check of the condition, so time spent inside
    // callbacks also counts against it.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMs;

    while (! condition())
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now >= deadline)
            return false;

        // Each pass waits at most 50 ms, so the condition is checked again often. With deadlineMs
        // 120, the waits are 50, 50 and then 20.
        runOnce ((int) juce::jmin<juce::uint32> (deadline - now, 50));
    }

    return true;
}

void HostRunLoopFrame::runOnce (int waitMs)
{
    const auto now = juce::Time::getMillisecondCounter();

    // The wait ends no later than the earliest due timer. An overdue timer makes the wait 0, so
    // poll only checks the descriptors.
    for (const auto& timer : timers)
        waitMs = juce::jmin (waitMs, timer.dueMs > now ? (int) (timer.dueMs - now) : 0);

    std::vector<pollfd> fds;

    for (const auto& entry : handlers)
        fds.push_back ({ entry.fd, POLLIN, 0 });

    ::poll (fds.data(), (nfds_t) fds.size(), waitMs);

    // A handler may register or unregister others: each call looks its entry up again.
    for (const auto& ready : fds)
    {
        // POLLHUP and POLLERR are reported even though only POLLIN is requested, and they reach
        // the handler too, so it can see a closed or failed descriptor.
        if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;

        const auto found = std::find_if (handlers.begin(), handlers.end(), [&ready] (const auto& h) { return h.fd == ready.fd; });

        if (found != handlers.end())
            found->handler->onFDIsSet (ready.fd);
    }

    const auto later = juce::Time::getMillisecondCounter();
    // The due timers are collected before any is called. Each one is rescheduled from the current
    // time rather than from its old due time, so a timer that is late by several intervals fires
    // only once.
    std::vector<Linux::ITimerHandler*> due;

    for (auto& timer : timers)
    {
        if (timer.dueMs <= later)
        {
            due.push_back (timer.handler);
            // With an interval of 100 and later at 1030, the next due time is 1130.
            timer.dueMs = later + timer.intervalMs;
        }
    }

    // A handler that an earlier onTimer in this pass unregistered is skipped.
    for (auto* handler : due)
        if (std::any_of (timers.begin(), timers.end(), [handler] (const auto& t) { return t.handler == handler; }))
            handler->onTimer();
}

tresult PLUGIN_API HostRunLoopFrame::resizeView (IPlugView* view, ViewRect* newSize)
{
    return view != nullptr && newSize != nullptr ? view->onSize (newSize) : kInvalidArgument;
}

tresult PLUGIN_API HostRunLoopFrame::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;

    handlers.push_back ({ handler, fd });
    return kResultOk;
}

tresult PLUGIN_API HostRunLoopFrame::unregisterEventHandler (Linux::IEventHandler* handler)
{
    // Every entry of this handler is removed, whatever descriptor it was registered with.
    handlers.erase (std::remove_if (handlers.begin(), handlers.end(), [handler] (const auto& h) { return h.handler == handler; }),
                    handlers.end());
    return kResultOk;
}

tresult PLUGIN_API HostRunLoopFrame::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;

    // The first firing comes one full interval after registration.
    timers.push_back ({ handler, (juce::uint32) milliseconds, juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds });
    return kResultOk;
}

tresult PLUGIN_API HostRunLoopFrame::unregisterTimer (Linux::ITimerHandler* handler)
{
    timers.erase (std::remove_if (timers.begin(), timers.end(), [handler] (const auto& t) { return t.handler == handler; }), timers.end());
    return kResultOk;
}

tresult PLUGIN_API HostRunLoopFrame::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
    {
        *obj = static_cast<Linux::IRunLoop*> (this);
        return kResultOk;
    }

    // IRunLoop and IPlugFrame both derive from FUnknown, so FUnknown is answered through the
    // IPlugFrame base to pick one unambiguous path.
    if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        *obj = static_cast<IPlugFrame*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}
} // namespace kol::test::direct

#endif
