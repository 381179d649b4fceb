#pragma once

#include <array>

namespace kol::dsp
{
// Q of the drive band-pass: 0.4 up to 12 dB of drive, rising linearly to 1.0 at 24 dB and above.
float bandPassQForDrive (float driveDb) noexcept;

// The band-pass centre frequency: the smoothed frequency within 30..5000 Hz.
float clampBandPassFrequency (float frequency) noexcept;

// The framework's band-pass design (b0, b1, b2, a0, a1, a2) for the sample rate taken as double.
std::array<float, 6> bandPassDesign (float sampleRate, float frequency, float q) noexcept;

// The inputs of the design that the band-pass stage holds.
struct BandPassDesignCache
{
    float sampleRate = -1.0f, frequency = -1.0f, q = -1.0f;

    // True unless all three members equal the given ones (a NaN member always differs).
    bool differsFrom (float newSampleRate, float newFrequency, float newQ) const noexcept
    {
        return sampleRate != newSampleRate || frequency != newFrequency || q != newQ;
    }

    void store (float newSampleRate, float newFrequency, float newQ) noexcept
    {
        sampleRate = newSampleRate;
        frequency = newFrequency;
        q = newQ;
    }

    void invalidate() noexcept { *this = {}; }
};
} // namespace kol::dsp
