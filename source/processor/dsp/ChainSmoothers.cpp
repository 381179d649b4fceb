/*
 * Near-equal targets are filtered out before a ramp starts, and all seventeen chain smoothers can
 * be tested for a running ramp.
 */
#include "processor/dsp/ChainSmoothers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kol::dsp
{
void LinearSmoother::setDifferentTarget (float newValue) noexcept
{
    const auto oldTarget = getTargetValue();

    // A non-finite old or new target skips the comparison, so the target is always set.
    if (std::isfinite (newValue) && std::isfinite (oldTarget))
    {
        const auto difference = std::abs (newValue - oldTarget);

        // Targets of 1000 and 1000.00006 differ by 6e-5, which is at most 1000 times epsilon
        // (1.19e-4), so they are ignored. The min() test covers values near zero, where the
        // relative bound itself underflows.
        if (difference <= std::numeric_limits<float>::min()
            || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (newValue), std::abs (oldTarget)))
            return;
    }

    SmoothedValue::setTargetValue (newValue);
}

bool ChainSmoothers::anyRamping() const noexcept
{
    for (const auto* smoother : { &highPassCutoff, &lowPassCutoff, &highPassOn, &lowPassOn, &placement,
                                  &drive, &frequency, &amount, &inputGain, &outputGain, &mix, &engaged,
                                  &limiterOn, &releaseCoefficient, &dualMono, &delay, &polarity })
        if (smoother->isSmoothing())
            return true;

    return false;
}

void settleSmoother (LinearSmoother& smoother, double sampleRate, double seconds, float value) noexcept
{
    // reset sets the ramp length and settles at the old target; the next call jumps straight to
    // the new value.
    smoother.reset (sampleRate, seconds);
    smoother.setCurrentAndTargetValue (value);
}
} // namespace kol::dsp
