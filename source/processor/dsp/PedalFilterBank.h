#pragma once

#include "processor/dsp/Biquad.h"

namespace kol::dsp
{
// The four fixed stages of the pedal path, in processing order around the drive gain:
// entry high-pass, (drive gain), drive high-pass, drive band-pass, top low-pass.
struct PedalFilterBank
{
    StereoBiquad entryHighPass, driveHighPass, driveBandPass, topLowPass;

    // Clears every stage and gives the fixed stages their designs for the sample rate; the band-pass
    // passes the signal through until its first design.
    void prepare (double sampleRate) noexcept;
};

// Cutoff of the top low-pass: 0.49 of the sample rate, at most 20 kHz.
float topLowPassCutoff (float sampleRate) noexcept;
} // namespace kol::dsp
