/*
 * Fades a hover level between 0 and 1 on demand. start fixes the origin and the clamped target,
 * and each advance sets the level from the elapsed time. Once the duration has passed, the level
 * snaps to the target and the animation stops.
 */
#include "ui/controls/HoverAnimation.h"

#include "ui/controls/AnimationClock.h"
#include "ui/controls/UiMath.h"

namespace orlenk::ui
{
void HoverAnimation::start (float newTarget, juce::uint32 now) noexcept
{
    from = level;
    target = juce::jlimit (0.0f, 1.0f, newTarget);
    startMs = now;
    animating = true;
}

void HoverAnimation::advance (juce::uint32 now, Curve curve) noexcept
{
    if (! animating)
        return;

    // elapsedMs takes an unsigned difference, so a fade that straddles the counter's wrap is still
    // timed correctly.
    const auto p = juce::jmin (1.0f, (float) elapsedMs (now, startMs) / (float) durationMs);

    if (p >= 1.0f)
    {
        level = target;
        animating = false;
        return;
    }

    const auto shaped = curve == Curve::smoothstep ? smoothstep (p) : p;
    level = from + (target - from) * shaped;
}

void HoverAnimation::reset() noexcept
{
    level = from = target = 0.0f;
    animating = false;
}
} // namespace orlenk::ui
