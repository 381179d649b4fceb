#pragma once

// The frame a Linux host gives a plug-in's view: it resizes the view when asked, and offers the
// host's run loop, which calls the plug-in's file-descriptor and timer handlers on the host's own
// thread, the thread that runs it.

#include "DirectVst3Module.h"

#if JUCE_LINUX

#include <functional>
#include <vector>

namespace kol::test::direct
{
class HostRunLoopFrame final : public Steinberg::IPlugFrame,
                               public Steinberg::Linux::IRunLoop
{
public:
    // Runs the loop on this thread until the condition holds; false when the deadline passed first.
    bool runUntil (const std::function<bool()>& condition, int deadlineMs);

    bool hasHandlers() const { return ! handlers.empty(); }

    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler, Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override  { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Handler
    {
        Steinberg::Linux::IEventHandler* handler;
        Steinberg::Linux::FileDescriptor fd;
    };

    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        juce::uint32 intervalMs, dueMs;
    };

    void runOnce (int waitMs);

    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};
} // namespace kol::test::direct

#endif
