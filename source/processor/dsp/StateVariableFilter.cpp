#include "processor/dsp/StateVariableFilter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace kol::dsp
{
StateVariableCoefficients StateVariableCoefficients::design (double sampleRate, float cutoff, float resonance) noexcept
{
    // A cutoff past Nyquist makes the filter unstable; it is held just below, as the low-pass cutoffs are.
    const auto stableCutoff = std::min (cutoff, 0.49f * (float) sampleRate);

    StateVariableCoefficients c;
    c.g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * stableCutoff / sampleRate));
    c.R2 = static_cast<float> (1.0 / resonance);
    c.h = static_cast<float> (1.0 / (1.0 + c.R2 * c.g + c.g * c.g));
    return c;
}
} // namespace kol::dsp
