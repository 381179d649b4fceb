#pragma once

#include <juce_core/juce_core.h>

namespace kol::state
{
inline constexpr juce::uint32 programmaticChangeHoldMs = 200;

// Whether a hold deadline (millisecond counter) still lies ahead of now. The signed difference keeps
// the test right across the counter's wrap; 0 means no hold, whatever the counter reads.
constexpr bool programmaticChangeHoldIsAhead (juce::uint32 hold, juce::uint32 now) noexcept
{
    return hold != 0 && (juce::int32) (hold - now) > 0;
}
} // namespace kol::state
