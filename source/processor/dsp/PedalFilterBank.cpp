/*
 * Designs the pedal path's fixed filters for a sample rate, then clears their states.
 */
#include "processor/dsp/PedalFilterBank.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

namespace kol::dsp
{
namespace
{
using Designs = juce::dsp::IIR::ArrayCoefficients<float>;

constexpr float entryHighPassHz = 20.0f;
constexpr float entryHighPassQ = 0.7f;
constexpr float driveHighPassHz = 12.0f;
constexpr float driveHighPassQ = 0.707f;
constexpr float topLowPassQ = 0.7f;
} // namespace

float topLowPassCutoff (float sampleRate) noexcept
{
    // At 44.1 kHz, 0.49 × 44100 = 21609, capped to 20000. At 32 kHz the cutoff is 15680.
    return std::min (sampleRate * 0.49f, 20000.0f);
}

void PedalFilterBank::prepare (double sampleRate) noexcept
{
    entryHighPass.setDesign (Designs::makeHighPass (sampleRate, entryHighPassHz, entryHighPassQ));
    driveHighPass.setDesign (Designs::makeHighPass (sampleRate, driveHighPassHz, driveHighPassQ));
    // The band-pass's real design depends on the drive and frequency, so it is only given a
    // pass-through here.
    driveBandPass.setPassThrough();
    topLowPass.setDesign (Designs::makeLowPass (sampleRate, topLowPassCutoff ((float) sampleRate), topLowPassQ));

    // Clearing after the new designs starts every stage from silence, so no state from the old
    // rate is filtered through the new coefficients.
    for (auto* stage : { &entryHighPass, &driveHighPass, &driveBandPass, &topLowPass })
        stage->reset();
}
} // namespace kol::dsp
