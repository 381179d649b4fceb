#pragma once

namespace kol::dsp
{
// Seconds of the meters' clock: the framework's high-resolution millisecond counter.
double meterClockSeconds() noexcept;

// Per-block release coefficient of the meters: a level falls by a factor e in 100 ms of audio.
float computeMeterReleaseCoefficient (double sampleRate, int blockSize) noexcept;

// Meter position 0..1 of a level in dB: -80..-24 dB fill the lower half, -24..0 dB the upper half,
// blended smoothly between -30 and -18 dB.
float dbToMeterPosition (float decibels) noexcept;

// Meter position of a linear level.
float levelToMeterPosition (float level) noexcept;

// Instant attack, release with the coefficient; a non-finite or negative peak counts as 0.
void updateMeterLevel (float& level, float& position, float peak, float coefficient) noexcept;
} // namespace kol::dsp
