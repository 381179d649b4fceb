#pragma once

#include <juce_core/juce_core.h>

namespace orlenk::ui
{
// A 250 ms fade of a hover level between 0 and 1 that always starts from the level reached so far.
struct HoverAnimation
{
    static constexpr juce::uint32 durationMs = 250;

    enum class Curve
    {
        linear,
        smoothstep
    };

    float level = 0.0f;
    float from = 0.0f;
    float target = 0.0f;
    juce::uint32 startMs = 0;
    bool animating = false;

    // Starts a fade from the current level towards target (clamped to 0..1).
    void start (float newTarget, juce::uint32 now) noexcept;

    // Moves the level to its place at now; at the end it equals the target and the fade stops.
    // Does nothing while no fade runs.
    void advance (juce::uint32 now, Curve curve) noexcept;

    // Level, start and target back to 0, no fade.
    void reset() noexcept;
};
} // namespace orlenk::ui
