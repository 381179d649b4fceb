#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace kol::dsp
{
// The framework's linear ramp, except that a new target approximately equal to the current one (apart
// by no more than the smallest normal float, or by float epsilon relative to the larger magnitude) is
// ignored and starts no ramp.
class LinearSmoother : public juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>
{
public:
    void setTargetValue (float newValue) noexcept
    {
        // The same target changes nothing, here as in the framework; checked first, as every block
        // sets every target.
        if (newValue != getTargetValue())
            setDifferentTarget (newValue);
    }

private:
    void setDifferentTarget (float newValue) noexcept;
};

// Ramp lengths in seconds. Some are decimal constants, others the same decimals first rounded to
// single precision; the ramp is floor(sampleRate * seconds) steps.
namespace rampSeconds
{
inline constexpr double filterCutoff = 0.02;
inline constexpr double highPassWeight = 0.04;
inline constexpr double lowPassWeight = 0.02;
inline constexpr double placement = 0.02;
inline constexpr double parameter = (double) 0.02f;
inline constexpr double limiter = (double) 0.023f;
inline constexpr double polarity = (double) 0.05f;
} // namespace rampSeconds

// The seventeen linear ramps of the signal chain.
struct ChainSmoothers
{
    LinearSmoother highPassCutoff, lowPassCutoff, highPassOn, lowPassOn, placement;
    LinearSmoother drive, frequency, amount, inputGain, outputGain, mix, engaged;
    LinearSmoother limiterOn, releaseCoefficient, dualMono, delay, polarity;

    bool anyRamping() const noexcept;
};

// Gives the smoother its ramp length and sets it to the value with no ramp running.
void settleSmoother (LinearSmoother& smoother, double sampleRate, double seconds, float value) noexcept;

// Writes the smoother's next numSamples values (getNextValue() for each) into lane. Returns the sample
// whose step ended a running ramp, or -1 when no ramp ended.
inline int fillWithNextValues (LinearSmoother& smoother, float* lane, int numSamples) noexcept
{
    int i = 0;

    for (; i < numSamples && smoother.isSmoothing(); ++i)
        lane[i] = smoother.getNextValue();

    const auto ended = i > 0 && ! smoother.isSmoothing() ? i - 1 : -1;
    std::fill (lane + i, lane + numSamples, smoother.getTargetValue());
    return ended;
}
} // namespace kol::dsp
