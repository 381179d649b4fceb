#pragma once

#include <juce_core/juce_core.h>

// The one time source of the interface toolkit's animations and timelines.
namespace orlenk::ui
{
// Milliseconds from the framework's millisecond counter, or from the source set below.
juce::uint32 nowMs();

using ClockSource = juce::uint32 (*)();

// Replaces the time source; nullptr restores the framework's millisecond counter.
void setClockSource (ClockSource source);

// Milliseconds from the framework's high-resolution counter, or from the source set below. The
// dialog fades run on it.
double nowMsHiRes();

using HiResClockSource = double (*)();

// Replaces the high-resolution source; nullptr restores the framework's counter.
void setHiResClockSource (HiResClockSource source);

// Time from then to now as an unsigned 32-bit difference, so the counter's wrap does no harm.
inline juce::uint32 elapsedMs (juce::uint32 now, juce::uint32 then) noexcept
{
    return now - then;
}
} // namespace orlenk::ui
