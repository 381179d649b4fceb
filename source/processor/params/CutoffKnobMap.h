#pragma once

#include <juce_core/juce_core.h>

namespace kol::params
{
// The knob mapping of the "hpfHz" and "lpfHz" ranges. A small off zone at one end of the travel
// (the bottom for the high-pass, the top for the low-pass) gives the off value; of the rest, the
// first half runs linearly from 10 Hz to the pivot and the second half exponentially up to 20000 Hz.
struct CutoffKnobMap
{
    static constexpr float offZone = 0.02f;
    static constexpr float highPassPivotHz = 200.0f;
    static constexpr float lowPassPivotHz = 2000.0f;

    static float highPassFromProportion (float proportion) noexcept;
    static float highPassToProportion (float value) noexcept;
    static float snapHighPass (float value) noexcept;

    static float lowPassFromProportion (float proportion) noexcept;
    static float lowPassToProportion (float value) noexcept;
    static float snapLowPass (float value) noexcept;

    // Ranges 0..20000 and 10..20001 driven by the functions above.
    static juce::NormalisableRange<float> highPassRange();
    static juce::NormalisableRange<float> lowPassRange();
};
} // namespace kol::params
