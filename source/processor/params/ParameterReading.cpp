/*
 * Every reader goes through readRawValue, which makes one relaxed atomic load and imposes no
 * ordering between parameters. The filter tests and sanitisers round before comparing, just as the
 * knob map and text functions do.
 */
#include "processor/params/ParameterReading.h"

#include <algorithm>
#include <cmath>

namespace kol::params
{
float readRawValue (const std::atomic<float>* raw, float fallback) noexcept
{
    if (raw == nullptr)
        return fallback;

    const auto value = raw->load (std::memory_order_relaxed);
    return std::isfinite (value) ? value : fallback;
}

float readFloat (const std::atomic<float>* raw, FloatReadRule rule) noexcept
{
    return std::clamp (readRawValue (raw, rule.fallback), rule.minimum, rule.maximum);
}

bool readSwitch (const std::atomic<float>* raw) noexcept
{
    return readRawValue (raw, 0.0f) > 0.5f;
}

int readChoiceIndex (const std::atomic<float>* raw, int highestIndex) noexcept
{
    // Rounding comes before clamping: 1.5 gives 2, -0.4 gives 0, and anything above highestIndex
    // gives highestIndex.
    const auto rounded = std::round (readRawValue (raw, 0.0f));

    if (rounded < 0.0f)
        return 0;

    return rounded > (float) highestIndex ? highestIndex : (int) rounded;
}

float decibelsToGainFactor (float decibels) noexcept
{
    // For example 6 dB gives about 1.995, while -100 dB gives exactly 0 rather than 10^-5.
    return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

bool highPassIsOn (float cutoff) noexcept
{
    return std::round (cutoff) >= lowestCutoffHz;
}

bool lowPassIsOn (float cutoff) noexcept
{
    return std::round (cutoff) <= highestCutoffHz;
}

float sanitiseHighPassCutoff (float cutoff) noexcept
{
    const auto rounded = std::round (cutoff);
    return rounded >= lowestCutoffHz ? std::min (rounded, highestCutoffHz) : lowestCutoffHz;
}

float sanitiseLowPassCutoff (float cutoff, double sampleRate) noexcept
{
    // At 32000 Hz the guard is 15680, below 20000, so it wins; at 44100 Hz it is 21609 and never
    // binds.
    const auto nyquistGuard = 0.49f * (float) sampleRate;
    return std::min (nyquistGuard, std::clamp (std::round (cutoff), lowestCutoffHz, highestCutoffHz));
}
} // namespace kol::params
