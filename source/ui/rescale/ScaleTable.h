#pragma once

#include <algorithm>
#include <array>

namespace murRescale
{
// The interface sizes in per cent, smallest first. Any other value counts as 100.
inline constexpr std::array<int, 4> scaleTable { 75, 100, 150, 200 };
inline constexpr int defaultPercent = 100;
inline constexpr int smallestPercent = 75;

inline bool isInScaleTable (int percent) noexcept
{
    return std::find (scaleTable.begin(), scaleTable.end(), percent) != scaleTable.end();
}
} // namespace murRescale
