/*
 * Meter ballistics: a clock, the per-block release coefficient, and the mapping of a level or dB
 * value to a 0..1 position.
 */
#include "processor/dsp/MeterBallistics.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace kol::dsp
{
double meterClockSeconds() noexcept
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

float computeMeterReleaseCoefficient (double sampleRate, int blockSize) noexcept
{
    // An unusable rate or block size gives 1, so a level never releases.
    if (sampleRate <= 1.0 || blockSize <= 0)
        return 1.0f;

    constexpr auto releaseSeconds = (double) 0.1f;
    // At 48 kHz with 512-sample blocks: exp(-0.01067 / 0.1) ≈ 0.899 per block.
    return (float) std::exp (-((double) blockSize / sampleRate) / releaseSeconds);
}

float dbToMeterPosition (float decibels) noexcept
{
    if (decibels <= -80.0f)
        return 0.0f;

    const auto b = std::min (decibels, 0.0f);
    // c runs 0 to 1 over -30..-18 dB, and (3 - 2c)c² blends smoothly from the lower line to the
    // upper. At -24 dB, c = 0.5 and both lines give 0.5.
    const auto c = std::clamp ((b + 30.0f) / 12.0f, 0.0f, 1.0f);
    const auto lower = (b + 80.0f) / 56.0f * 0.5f;
    const auto upper = (b + 24.0f) / 24.0f * 0.5f + 0.5f;
    auto e = (3.0f - 2.0f * c) * (c * c) * (upper - lower) + lower;

    if (! std::isfinite (e) || e < 0.0f)
        e = 0.0f;
    else
        e = std::min (e, 1.0f);

    // Positions below 0.0005 read as empty.
    return e < 0.0005f ? 0.0f : e;
}

float levelToMeterPosition (float level) noexcept
{
    // The 1e-7 floor (-140 dB) avoids log10(0); such levels map to 0.
    return dbToMeterPosition (20.0f * std::log10 (std::max (level, 1.0e-7f)));
}

void updateMeterLevel (float& level, float& position, float peak, float coefficient) noexcept
{
    if (! std::isfinite (peak) || peak < 0.0f)
        peak = 0.0f;

    if (peak >= level)
        level = peak;
    else
        level = (1.0f - coefficient) * peak + level * coefficient;

    position = levelToMeterPosition (level);
}
} // namespace kol::dsp
