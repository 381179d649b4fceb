/*
 * Each clock loads its source pointer atomically on every call and falls back to the framework
 * counter when the pointer is null. Relaxed ordering is used, since only the pointer value is
 * exchanged.
 */
#include "ui/controls/AnimationClock.h"

#include <atomic>

namespace orlenk::ui
{
namespace
{
std::atomic<ClockSource> clockSource { nullptr };
std::atomic<HiResClockSource> hiResClockSource { nullptr };
} // namespace

juce::uint32 nowMs()
{
    // Loaded once into a local, so the pointer that is tested is the same one that is called.
    if (auto source = clockSource.load (std::memory_order_relaxed))
        return source();

    return juce::Time::getMillisecondCounter();
}

void setClockSource (ClockSource source)
{
    clockSource.store (source, std::memory_order_relaxed);
}

double nowMsHiRes()
{
    if (auto source = hiResClockSource.load (std::memory_order_relaxed))
        return source();

    return juce::Time::getMillisecondCounterHiRes();
}

void setHiResClockSource (HiResClockSource source)
{
    hiResClockSource.store (source, std::memory_order_relaxed);
}
} // namespace orlenk::ui
