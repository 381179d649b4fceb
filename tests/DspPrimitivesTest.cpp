// The chain's inline filters and delay line must give exactly what the framework's classes give.

#include "processor/dsp/Biquad.h"
#include "processor/dsp/Saturator.h"
#include "processor/dsp/StateVariableFilter.h"
#include "processor/dsp/WetDelayLine.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
std::vector<float> noise (int numSamples, int seed)
{
    juce::Random random (seed);
    std::vector<float> samples ((size_t) numSamples);

    for (auto& s : samples)
        s = random.nextFloat() * 2.0f - 1.0f;

    return samples;
}
} // namespace

TEST (DspPrimitives, BiquadMatchesTheFrameworkFilterBitForBit)
{
    using Designs = juce::dsp::IIR::ArrayCoefficients<float>;
    const std::array<std::array<float, 6>, 3> designs { Designs::makeHighPass (44100.0, 20.0f, 0.7f),
                                                        Designs::makeBandPass (48000.0, 1000.0f, 0.4f),
                                                        Designs::makeLowPass (96000.0, 20000.0f, 0.7f) };

    for (const auto& design : designs)
    {
        kol::dsp::StereoBiquad biquad;
        biquad.setDesign (design);

        juce::dsp::IIR::Coefficients<float>::Ptr coefficients (new juce::dsp::IIR::Coefficients<float> (design));
        juce::dsp::IIR::Filter<float> left (coefficients), right (coefficients);

        const auto input = noise (2000, 7);

        for (size_t i = 0; i < input.size(); ++i)
        {
            ASSERT_EQ (biquad.processSample (0, input[i]), left.processSample (input[i])) << i;
            ASSERT_EQ (biquad.processSample (1, -input[i]), right.processSample (-input[i])) << i;
        }
    }
}

TEST (DspPrimitives, StateVariableFiltersMatchTheFrameworkFilterAcrossCutoffChanges)
{
    kol::dsp::HighPassFilter highPass;
    kol::dsp::LowPassFilter lowPass;
    juce::dsp::StateVariableTPTFilter<float> frameworkHighPass, frameworkLowPass;

    const juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    frameworkHighPass.prepare (spec);
    frameworkLowPass.prepare (spec);
    frameworkHighPass.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    frameworkLowPass.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    highPass.prepare (44100.0);
    lowPass.prepare (44100.0);

    for (auto* f : { &frameworkHighPass, &frameworkLowPass })
        f->setResonance (0.70710677f);
    highPass.setResonance (0.70710677f);
    lowPass.setResonance (0.70710677f);

    const auto input = noise (4096, 3);
    const std::array<float, 4> cutoffs { 10.0f, 250.0f, 2000.0f, 20000.0f };

    for (size_t i = 0; i < input.size(); ++i)
    {
        if (i % 1024 == 0)
        {
            const auto cutoff = cutoffs[i / 1024];
            frameworkHighPass.setCutoffFrequency (cutoff);
            frameworkLowPass.setCutoffFrequency (cutoff);
            highPass.setCutoffFrequency (cutoff);
            lowPass.setCutoffFrequency (cutoff);
        }

        for (int c = 0; c < 2; ++c)
        {
            const auto x = c == 0 ? input[i] : 0.5f * input[i];
            ASSERT_EQ (highPass.processSample (c, x), frameworkHighPass.processSample (c, x)) << i;
            ASSERT_EQ (lowPass.processSample (c, x), frameworkLowPass.processSample (c, x)) << i;
        }
    }
}

TEST (DspPrimitives, DelayLineMatchesTheFrameworkDelayLineForFractionalAndChangingDelays)
{
    constexpr int maximumDelay = 273;
    kol::dsp::WetDelayLine line;
    line.prepare (maximumDelay);
    auto& delay = line.tap();

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> frameworkDelay;
    frameworkDelay.setMaximumDelayInSamples (maximumDelay);
    frameworkDelay.prepare ({ 44100.0, 512, 2 });

    EXPECT_EQ (delay.getCapacity(), frameworkDelay.getMaximumDelayInSamples());

    const auto input = noise (3000, 11);

    for (size_t i = 0; i < input.size(); ++i)
    {
        // Sweeps the delay over the whole range, ends included, with fractional values.
        const auto d = std::min ((float) maximumDelay, (float) (i % 700) * 0.3917f);
        delay.setDelay (d);
        frameworkDelay.setDelay (d);

        for (int c = 0; c < 2; ++c)
        {
            const auto x = c == 0 ? input[i] : -input[i];
            delay.pushSample (c, x);
            frameworkDelay.pushSample (c, x);
            ASSERT_EQ (delay.popSample (c), frameworkDelay.popSample (c)) << i;
        }
    }
}

TEST (DspPrimitives, DelayOfZeroReturnsTheSampleJustPushed)
{
    kol::dsp::WetDelayLine line;
    line.prepare (10);
    auto& delay = line.tap();
    delay.setDelay (0.0f);

    for (float x : { 0.25f, -0.5f, 0.75f })
    {
        delay.pushSample (0, x);
        EXPECT_EQ (delay.popSample (0), x);
    }
}

TEST (DspPrimitives, SaturatorEqualsStdTanhBitForBit)
{
    const auto bitsOf = [] (float f) { std::uint32_t u; std::memcpy (&u, &f, sizeof u); return u; };
    const auto floatOf = [] (std::uint32_t u) { float f; std::memcpy (&f, &u, sizeof f); return f; };

    std::vector<float> inputs { 0.0f, -0.0f, 1.0f, -1.0f, 22.0f, -22.0f, 9.0f, 0.34657359f, 1.0397208f,
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::max() };

    // Every sign and exponent, with a prime stride through the mantissas.
    for (std::uint64_t u = 0; u <= 0xffffffffull; u += 251)
        inputs.push_back (floatOf ((std::uint32_t) u));

    auto outputs = inputs;
    kol::dsp::saturateInPlace (outputs.data(), (int) outputs.size());

    int mismatches = 0;

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const auto expected = std::tanh (inputs[i]);
        const auto same = std::isnan (expected) ? std::isnan (outputs[i]) : bitsOf (outputs[i]) == bitsOf (expected);

        if (! same && ++mismatches <= 5)
            ADD_FAILURE() << "tanh(" << inputs[i] << ") gave " << outputs[i] << ", expected " << expected;
    }

    EXPECT_EQ (mismatches, 0);
    EXPECT_EQ (kol::dsp::saturate (0.5f), std::tanh (0.5f));
}
