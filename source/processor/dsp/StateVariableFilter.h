#pragma once

#include "processor/dsp/StereoPair.h"

#include <array>

namespace kol::dsp
{
enum class FilterResponse
{
    lowPass,
    highPass
};

struct StateVariableCoefficients
{
    float g = 0.0f, h = 0.0f, R2 = 0.0f;

    // The coefficients juce::dsp::StateVariableTPTFilter<float> computes for a cutoff and resonance,
    // with the cutoff held at or below 0.49 of the sample rate.
    static StateVariableCoefficients design (double sampleRate, float cutoff, float resonance) noexcept;
};

// A two-channel TPT state-variable filter of one response: coefficients and both channels' state, as
// juce::dsp::StateVariableTPTFilter<float> keeps them (cutoffs are held below 0.49 of the sample rate).
// StateVariablePair runs it.
template <FilterResponse response>
class StateVariableFilter
{
public:
    StateVariableFilter() noexcept { update(); }

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        reset();
        update();
    }

    void reset() noexcept
    {
        s1 = {};
        s2 = {};
    }

    void setCutoffFrequency (float hz) noexcept
    {
        cutoff = hz;
        update();
    }

    void setResonance (float newResonance) noexcept
    {
        resonance = newResonance;
        update();
    }

    // Takes coefficients already designed for this filter's sample rate and resonance.
    void setCutoffFrequency (float hz, StateVariableCoefficients designed) noexcept
    {
        cutoff = hz;
        coefficients = designed;
    }

    double getSampleRate() const noexcept { return sampleRate; }
    float getResonance() const noexcept { return resonance; }

private:
    template <FilterResponse>
    friend class StateVariablePair;

    void update() noexcept { coefficients = StateVariableCoefficients::design (sampleRate, cutoff, resonance); }

    StateVariableCoefficients coefficients;
    std::array<float, 2> s1 {}, s2 {};
    double sampleRate = 44100.0;
    float cutoff = 1000.0f;
    float resonance = 0.70710677f;
};

// One step of the TPT state-variable filter on every lane, as juce::dsp::StateVariableTPTFilter<float>
// takes it: the high-pass and low-pass outputs, the states advanced.
struct StateVariableOutputs
{
    StereoPair highPass, lowPass;
};

forcedinline StateVariableOutputs stateVariableStep (StereoPair input, StereoPair g, StereoPair h, StereoPair gPlusR2,
                                                     StereoPair& s1, StereoPair& s2) noexcept
{
    const auto yHP = h * (input - s1 * gPlusR2 - s2);
    const auto yBP = yHP * g + s1;
    s1 = yHP * g + yBP;

    const auto yLP = yBP * g + s2;
    s2 = yBP * g + yLP;
    return { yHP, yLP };
}

// Both channels of a StateVariableFilter at once, for a run of samples with fixed coefficients, with the
// arithmetic of juce::dsp::StateVariableTPTFilter<float>; the state goes back with storeTo().
template <FilterResponse response>
class StateVariablePair
{
public:
    explicit StateVariablePair (const StateVariableFilter<response>& f) noexcept
        : g (splat (f.coefficients.g)), h (splat (f.coefficients.h)), gPlusR2 (splat (f.coefficients.g + f.coefficients.R2)),
          s1 (pairOf (f.s1[0], f.s1[1])), s2 (pairOf (f.s2[0], f.s2[1]))
    {
    }

    forcedinline StereoPair processSample (StereoPair input) noexcept
    {
        const auto y = stateVariableStep (input, g, h, gPlusR2, s1, s2);

        if constexpr (response == FilterResponse::highPass)
            return y.highPass;
        else
            return y.lowPass;
    }

    void storeTo (StateVariableFilter<response>& f, int numChannels) const noexcept
    {
        f.s1[0] = leftOf (s1);
        f.s2[0] = leftOf (s2);

        if (numChannels == 2)
        {
            f.s1[1] = rightOf (s1);
            f.s2[1] = rightOf (s2);
        }
    }

private:
    friend class StaggeredStateVariablePair;

    StereoPair g, h, gPlusR2, s1, s2;
};

#if KOL_DSP_SSE2
// A high-pass followed by a low-pass, one frame apart, in the four lanes of one register: the high-pass
// in the lower two lanes, the low-pass in the upper two. Each lane does exactly the arithmetic of
// StateVariablePair; the states come from the two filters' pairs and go back with splitInto().
class StaggeredStateVariablePair
{
public:
    StaggeredStateVariablePair (const StateVariablePair<FilterResponse::highPass>& earlier,
                                const StateVariablePair<FilterResponse::lowPass>& later) noexcept
        : g (stacked (earlier.g, later.g)), h (stacked (earlier.h, later.h)),
          gPlusR2 (stacked (earlier.gPlusR2, later.gPlusR2)), s1 (stacked (earlier.s1, later.s1)),
          s2 (stacked (earlier.s2, later.s2))
    {
    }

    // Each output is meaningful in its filter's lanes.
    forcedinline StateVariableOutputs processSample (StereoPair input) noexcept
    {
        return stateVariableStep (input, g, h, gPlusR2, s1, s2);
    }

    void splitInto (StateVariablePair<FilterResponse::highPass>& earlier,
                    StateVariablePair<FilterResponse::lowPass>& later) const noexcept
    {
        earlier.s1 = s1;
        earlier.s2 = s2;
        later.s1 = upperPairOf (s1);
        later.s2 = upperPairOf (s2);
    }

private:
    StereoPair g, h, gPlusR2, s1, s2;
};
#endif

using HighPassFilter = StateVariableFilter<FilterResponse::highPass>;
using LowPassFilter = StateVariableFilter<FilterResponse::lowPass>;
} // namespace kol::dsp
