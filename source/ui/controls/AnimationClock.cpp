#include "ui/controls/AnimationClock.h"

#include <atomic>

namespace orlenk::ui
{
namespace
{
std::atomic<ClockSource> clockSource { nullptr };
} // namespace

juce::uint32 nowMs()
{
    if (auto source = clockSource.load (std::memory_order_relaxed))
        return source();

    return juce::Time::getMillisecondCounter();
}

void setClockSource (ClockSource source)
{
    clockSource.store (source, std::memory_order_relaxed);
}
} // namespace orlenk::ui
