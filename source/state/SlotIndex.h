#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace kol::state
{
// Slot indices: 0 = A, 1 = B; anything else is clamped.
constexpr int clampSlotIndex (int slotIndex) noexcept
{
    return slotIndex < 0 ? 0 : (slotIndex > 1 ? 1 : slotIndex);
}

// A baseline entry: a proportion in 0..1; a non-finite value counts as 0.
inline float clampProportion (float value) noexcept
{
    return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
}
} // namespace kol::state
