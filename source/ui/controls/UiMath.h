#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// Small numeric helpers shared by the toolkit's drawing and animations.
namespace orlenk::ui
{
// x clamped to 0..1, then x·x·(3 − 2x).
inline float smoothstep (float x) noexcept
{
    const auto c = juce::jlimit (0.0f, 1.0f, x);
    return c * c * (3.0f - 2.0f * c);
}

// Nearest integer, halves to even.
inline double roundHalfEven (double v) noexcept
{
    return std::nearbyint (v);
}

// An opacity 0..1 as a byte: 0 at or below 0, 255 at or above 1, else rounded × 255.
inline juce::uint8 opacityToByte (float opacity) noexcept
{
    if (! (opacity > 0.0f))
        return 0;

    if (opacity >= 1.0f)
        return 255;

    return (juce::uint8) juce::roundToInt (opacity * 255.0f);
}

inline juce::Colour withOpacity (juce::Colour colour, float opacity) noexcept
{
    return colour.withAlpha (opacityToByte (opacity));
}
} // namespace orlenk::ui
