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
// Draws uniform values in [-1, 1): nextFloat gives [0, 1), so 0.75 becomes 0.5. A fixed seed makes
// every run of a test see the same signal.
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
    // Each design is six coefficients. The three cover different sample rates and responses,
    // including a low-pass whose cutoff of 20 kHz sits close to Nyquist at 96 kHz.
    const std::array<std::array<float, 6>, 3> designs { Designs::makeHighPass (44100.0, 20.0f, 0.7f),
                                                        Designs::makeBandPass (48000.0, 1000.0f, 0.4f),
                                                        Designs::makeLowPass (96000.0, 20000.0f, 0.7f) };
    const auto input = noise (2000, 7);

    for (const auto& design : designs)
    {
        kol::dsp::StereoBiquad biquad;
        biquad.setDesign (design);

        // Both framework filters share one coefficient object. Left is fed the input and right its
        // negation, mirroring the pair's two lanes.
        juce::dsp::IIR::Coefficients<float>::Ptr coefficients (new juce::dsp::IIR::Coefficients<float> (design));
        juce::dsp::IIR::Filter<float> left (coefficients), right (coefficients);

        // Runs of uneven length: the state must carry over from one run to the next.
        for (size_t start = 0; start < input.size(); start += 333)
        {
            // The pair is built from the biquad's stored state at the start of each run. With 2000
            // samples in steps of 333, this gives six runs of 333 and a last run of 2
            // (1998..1999).
            kol::dsp::StereoBiquadPair pair (biquad);

            for (auto i = start; i < std::min (input.size(), start + 333); ++i)
            {
                // ASSERT_EQ on floats demands exact equality. The first differing sample stops the
                // test and reports its index.
                const auto output = pair.processSample (kol::dsp::pairOf (input[i], -input[i]));
                ASSERT_EQ (kol::dsp::leftOf (output), left.processSample (input[i])) << i;
                ASSERT_EQ (kol::dsp::rightOf (output), right.processSample (-input[i])) << i;
            }

            // Writes the pair's state back so the next run's pair picks up where this one stopped.
            pair.storeTo (biquad, 2);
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

    // 0.70710677 is 1/√2. Both sides get the same value so only the filter code differs.
    for (auto* f : { &frameworkHighPass, &frameworkLowPass })
        f->setResonance (0.70710677f);
    highPass.setResonance (0.70710677f);
    lowPass.setResonance (0.70710677f);

    const auto input = noise (4096, 3);
    const std::array<float, 4> cutoffs { 10.0f, 250.0f, 2000.0f, 20000.0f };

    // Four runs of 1024 samples use all 4096 inputs. The cutoff changes between runs while the
    // filter state is carried across by storeTo.
    for (size_t run = 0; run < cutoffs.size(); ++run)
    {
        frameworkHighPass.setCutoffFrequency (cutoffs[run]);
        frameworkLowPass.setCutoffFrequency (cutoffs[run]);
        highPass.setCutoffFrequency (cutoffs[run]);
        lowPass.setCutoffFrequency (cutoffs[run]);

        kol::dsp::StateVariablePair<kol::dsp::FilterResponse::highPass> highPassPair (highPass);
        kol::dsp::StateVariablePair<kol::dsp::FilterResponse::lowPass> lowPassPair (lowPass);

        // Run 3, for example, covers indices 3072..4095.
        for (auto i = run * 1024; i < (run + 1) * 1024; ++i)
        {
            // The right lane gets half the input, so a mix-up between lanes or channels would
            // show.
            const auto x = kol::dsp::pairOf (input[i], 0.5f * input[i]);
            const auto hp = highPassPair.processSample (x);
            const auto lp = lowPassPair.processSample (x);

            // The framework filter keeps separate state per channel index, so channel 0 and
            // channel 1 line up with the pair's left and right.
            ASSERT_EQ (kol::dsp::leftOf (hp), frameworkHighPass.processSample (0, input[i])) << i;
            ASSERT_EQ (kol::dsp::rightOf (hp), frameworkHighPass.processSample (1, 0.5f * input[i])) << i;
            ASSERT_EQ (kol::dsp::leftOf (lp), frameworkLowPass.processSample (0, input[i])) << i;
            ASSERT_EQ (kol::dsp::rightOf (lp), frameworkLowPass.processSample (1, 0.5f * input[i])) << i;
        }

        highPassPair.storeTo (highPass, 2);
        lowPassPair.storeTo (lowPass, 2);
    }
}

TEST (DspPrimitives, DelayLineMatchesTheFrameworkDelayLineForFractionalAndChangingDelays)
{
    constexpr int maximumDelay = 273;
    kol::dsp::WetDelayLine line;
    auto delay = line.prepare (maximumDelay);

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> frameworkDelay;
    frameworkDelay.setMaximumDelayInSamples (maximumDelay);
    frameworkDelay.prepare ({ 44100.0, 512, 2 });

    // Both lines must agree on how far back they can reach before any sample is compared.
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
            // Each channel pushes then pops once per sample, so a delay of d reads the value d
            // pushes back, with linear interpolation for the fractional part.
            delay.pushSample (c, x);
            frameworkDelay.pushSample (c, x);
            ASSERT_EQ (delay.popSample (c), frameworkDelay.popSample (c)) << i;
        }
    }
}

TEST (DspPrimitives, DelayOfZeroReturnsTheSampleJustPushed)
{
    kol::dsp::WetDelayLine line;
    auto delay = line.prepare (10);
    delay.setDelay (0.0f);

    for (float x : { 0.25f, -0.5f, 0.75f })
    {
        delay.pushSample (0, x);
        EXPECT_EQ (delay.popSample (0), x);
    }
}

TEST (DspPrimitives, SaturatorEqualsStdTanhBitForBit)
{
    // memcpy reinterprets the bits without breaking aliasing rules. Comparing bits also tells -0.0
    // apart from 0.0.
    const auto bitsOf = [] (float f) { std::uint32_t u; std::memcpy (&u, &f, sizeof u); return u; };
    const auto floatOf = [] (std::uint32_t u) { float f; std::memcpy (&f, &u, sizeof f); return f; };

    std::vector<float> inputs { 0.0f, -0.0f, 1.0f, -1.0f, 22.0f, -22.0f, 9.0f, 0.34657359f, 1.0397208f,
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::max() };

    // Every sign and exponent, with a prime stride through the mantissas.
    for (std::uint64_t u = 0; u <= 0xffffffffull; u += 251)
        inputs.push_back (floatOf ((std::uint32_t) u));

    // Every mismatch is counted, but only the first five are printed. This keeps a broken build
    // from flooding the log across the roughly seventeen million inputs.
    int mismatches = 0;

    for (const auto wide : { false, true })
    {
        // The eight-lane path is tested only where it is reported as available; elsewhere only the
        // scalar pass runs.
        if (wide && ! kol::dsp::wideSaturatorSupported())
            continue;

        // Odd lengths reach the partial vectors at the end.
        for (const auto length : { inputs.size(), (size_t) 13 })
        {
            // The length of 13 takes only the first thirteen hand-picked values, ending at
            // denorm_min.
            std::vector<float> outputs (inputs.begin(), inputs.begin() + (std::ptrdiff_t) length);
            kol::dsp::saturateInPlace (outputs.data(), (int) outputs.size(), wide);

            for (size_t i = 0; i < outputs.size(); ++i)
            {
                const auto expected = std::tanh (inputs[i]);
                // NaN outputs only need to be NaN, since their sign and payload bits may differ.
                // Every other value, zeros and infinities included, must match exactly.
                const auto same = std::isnan (expected) ? std::isnan (outputs[i]) : bitsOf (outputs[i]) == bitsOf (expected);

                if (! same && ++mismatches <= 5)
                    ADD_FAILURE() << "tanh(" << inputs[i] << ") gave " << outputs[i] << ", expected " << expected
                                  << (wide ? " (eight lanes)" : "");
            }
        }
    }

    EXPECT_EQ (mismatches, 0);
    // The single-value saturate is checked separately from the in-place array routine.
    EXPECT_EQ (kol::dsp::saturate (0.5f), std::tanh (0.5f));
}

TEST (DspPrimitives, SaturatorWeightsChooseTheFramesToShape)
{
    // Interleaved stereo frames; only frames with a weight above the threshold are shaped.
    const std::vector<float> weights { 1.0f, 0.0f, 0.5f, 1.0e-7f, 1.0f, 0.0f, 1.0f };
    std::vector<float> input;

    // Frame f holds 0.3(f+1) and -0.7(f+1); frame 2, for instance, is 0.9 and -2.1.
    for (size_t f = 0; f < weights.size(); ++f)
        input.insert (input.end(), { 0.3f * (float) (f + 1), -0.7f * (float) (f + 1) });

    for (const auto wide : { false, true })
    {
        if (wide && ! kol::dsp::wideSaturatorSupported())
            continue;

        auto frames = input;
        // The count passed is in frames, not samples, so seven frames mean fourteen floats. The
        // weight 1e-7 of frame 3 falls below the 1e-6 threshold and is left untouched, while 0.5
        // is shaped.
        kol::dsp::saturateFramesWhere (frames.data(), weights.data(), 1.0e-6f, (int) weights.size(), wide);

        for (size_t f = 0; f < weights.size(); ++f)
            for (size_t c = 0; c < 2; ++c)
            {
                const auto x = input[2 * f + c];
                // The comparison is strictly greater, matching how the threshold selects frames.
                EXPECT_EQ (frames[2 * f + c], weights[f] > 1.0e-6f ? std::tanh (x) : x) << f << " " << c << " " << wide;
            }
    }
}
