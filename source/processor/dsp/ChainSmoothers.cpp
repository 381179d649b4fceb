#include "processor/dsp/ChainSmoothers.h"

namespace kol::dsp
{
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
    smoother.reset (sampleRate, seconds);
    smoother.setCurrentAndTargetValue (value);
}
} // namespace kol::dsp
