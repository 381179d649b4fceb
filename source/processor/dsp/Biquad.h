#pragma once

#include "processor/dsp/StereoPair.h"

#include <array>

namespace kol::dsp
{
// One second-order section for two channels that share one set of coefficients: the coefficients and
// both channels' state. StereoBiquadPair runs it.
class StereoBiquad
{
public:
    // A design in the framework's array form (b0, b1, b2, a0, a1, a2), normalised by a0.
    void setDesign (const std::array<float, 6>& design) noexcept
    {
        const auto a0 = design[3];
        const auto a0Inverse = a0 != 0.0f ? 1.0f / a0 : 0.0f;

        b0 = design[0] * a0Inverse;
        b1 = design[1] * a0Inverse;
        b2 = design[2] * a0Inverse;
        a1 = design[4] * a0Inverse;
        a2 = design[5] * a0Inverse;
    }

    // A design whose output equals its input.
    void setPassThrough() noexcept { setDesign ({ 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f }); }

    void reset() noexcept { state = {}; }

    std::array<float, 5> getCoefficients() const noexcept { return { b0, b1, b2, a1, a2 }; }

private:
    friend class StereoBiquadPair;

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    std::array<std::array<float, 2>, 2> state {};
};

// One step of the transposed direct form II section on every lane, as juce::dsp::IIR::Filter<float>
// takes it.
forcedinline StereoPair biquadStep (StereoPair input, StereoPair b0, StereoPair b1, StereoPair b2, StereoPair a1,
                                    StereoPair a2, StereoPair& s0, StereoPair& s1) noexcept
{
    const auto output = b0 * input + s0;
    s0 = b1 * input - a1 * output + s1;
    s1 = b2 * input - a2 * output;
    return output;
}

// Both channels of a StereoBiquad at once, for a run of samples with fixed coefficients, with the
// arithmetic of juce::dsp::IIR::Filter<float> (transposed direct form II); the state goes back with
// storeTo().
class StereoBiquadPair
{
public:
    explicit StereoBiquadPair (const StereoBiquad& f) noexcept
        : b0 (splat (f.b0)), b1 (splat (f.b1)), b2 (splat (f.b2)), a1 (splat (f.a1)), a2 (splat (f.a2)),
          s0 (pairOf (f.state[0][0], f.state[1][0])), s1 (pairOf (f.state[0][1], f.state[1][1]))
    {
    }

    forcedinline StereoPair processSample (StereoPair input) noexcept
    {
        return biquadStep (input, b0, b1, b2, a1, a2, s0, s1);
    }

    void storeTo (StereoBiquad& f, int numChannels) const noexcept
    {
        f.state[0] = { leftOf (s0), leftOf (s1) };

        if (numChannels == 2)
            f.state[1] = { rightOf (s0), rightOf (s1) };
    }

private:
    friend class StaggeredBiquadPair;

    StereoPair b0, b1, b2, a1, a2, s0, s1;
};

#if KOL_DSP_SSE2
// Two consecutive stages of a cascade at once, one frame apart, in the four lanes of one register: the
// earlier stage in the lower two lanes, the later one in the upper two. Each lane does exactly the
// arithmetic of StereoBiquadPair; the states come from two of them and go back with splitInto().
class StaggeredBiquadPair
{
public:
    StaggeredBiquadPair (const StereoBiquadPair& earlier, const StereoBiquadPair& later) noexcept
        : b0 (stacked (earlier.b0, later.b0)), b1 (stacked (earlier.b1, later.b1)), b2 (stacked (earlier.b2, later.b2)),
          a1 (stacked (earlier.a1, later.a1)), a2 (stacked (earlier.a2, later.a2)), s0 (stacked (earlier.s0, later.s0)),
          s1 (stacked (earlier.s1, later.s1))
    {
    }

    forcedinline StereoPair processSample (StereoPair input) noexcept
    {
        return biquadStep (input, b0, b1, b2, a1, a2, s0, s1);
    }

    void splitInto (StereoBiquadPair& earlier, StereoBiquadPair& later) const noexcept
    {
        earlier.s0 = s0;
        earlier.s1 = s1;
        later.s0 = upperPairOf (s0);
        later.s1 = upperPairOf (s1);
    }

private:
    StereoPair b0, b1, b2, a1, a2, s0, s1;
};
#endif
} // namespace kol::dsp
