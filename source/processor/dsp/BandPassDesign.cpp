/*
 * Helpers for the drive band-pass: Q from the drive, the clamped centre frequency and the
 * framework's band-pass design.
 */
#include "processor/dsp/BandPassDesign.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

namespace kol::dsp
{
float bandPassQForDrive (float driveDb) noexcept
{
    const auto d = std::clamp (driveDb, 0.0f, 24.0f);
    // At a drive of 18 dB: (18 - 12) * 0.6 / 12 + 0.4 = 0.7. Drives outside 0..24 dB are clamped
    // first.
    return d <= 12.0f ? 0.4f : (d - 12.0f) * 0.6f / 12.0f + 0.4f;
}

float clampBandPassFrequency (float frequency) noexcept
{
    return std::clamp (frequency, 30.0f, 5000.0f);
}

std::array<float, 6> bandPassDesign (float sampleRate, float frequency, float q) noexcept
{
    return juce::dsp::IIR::ArrayCoefficients<float>::makeBandPass ((double) sampleRate, frequency, q);
}
} // namespace kol::dsp
