#include "processor/dsp/StateVariableFilter.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace kol::dsp
{
StateVariableCoefficients StateVariableCoefficients::design (double sampleRate, float cutoff, float resonance) noexcept
{
    StateVariableCoefficients c;
    c.g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate));
    c.R2 = static_cast<float> (1.0 / resonance);
    c.h = static_cast<float> (1.0 / (1.0 + c.R2 * c.g + c.g * c.g));
    return c;
}
} // namespace kol::dsp
