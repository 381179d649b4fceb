#pragma once

// The sample loops of the signal chain, run stage by stage over one slice: input and pedal filters,
// saturator, output side with delay, limiter and mix. Both channels of a frame travel together in the
// lanes of one StereoPair (a mono signal in the left lane), through the same operations in the same
// order as the chain computes them for each channel; splitting the work into stages only lets the
// processor overlap samples. Choices that hold for a whole slice (filters in or out, limiter active)
// are made once per slice, outside the loops.

#include "processor/dsp/Saturator.h"
#include "processor/dsp/SignalChain.h"
#include "processor/dsp/StereoPair.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

// Two samples per pass of a hot loop: the loop's own counting and branching is spent half as often.
#if defined(__GNUC__)
 #define KOL_DSP_UNROLL_TWICE _Pragma ("GCC unroll 2")
#else
 #define KOL_DSP_UNROLL_TWICE
#endif

namespace kol::dsp::stages
{
using Core = SignalChain::Core;

inline constexpr float weightThreshold = 1.0e-6f;

forcedinline float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

// The largest finite magnitude among frames begin..end of an interleaved buffer, per lane, on top of
// the given peak.
forcedinline StereoPair finitePeakOf (const float* frames, int begin, int end, StereoPair peak) noexcept
{
    for (int i = begin; i < end; ++i)
        peak = maxOf (peak, finiteMagnitude (loadPair (frames + 2 * i)));

    return peak;
}

// A running peak taken with maxIgnoringNaN() is exact unless an infinite magnitude came by.
forcedinline bool peakIsFinite (StereoPair peak) noexcept
{
    return std::isfinite (leftOf (peak)) && std::isfinite (rightOf (peak));
}

template <int numChannels>
forcedinline StereoPair loadFrame (float* const* io, int i) noexcept
{
    return pairOf (io[0][i], numChannels == 2 ? io[1][i] : 0.0f);
}

template <int numChannels>
forcedinline void storeFrame (float* const* io, int i, StereoPair frame) noexcept
{
    io[0][i] = leftOf (frame);

    if constexpr (numChannels == 2)
        io[1][i] = rightOf (frame);
}

// The fast path's values: the same for every sample, each already in both lanes.
struct SteadyView
{
    explicit SteadyView (const SignalChain::SteadyControls& controls) noexcept
        : k (controls), inputGainPair (splat (k.inputGain)), outputGainPair (splat (k.outputGain)),
          wetPair (splat (k.wet)), dryPair (splat (1.0f - k.wet)), preWeightPair (splat (1.0f - k.placement)),
          postWeightPair (splat (k.placement)), highPassOnPair (splat (k.highPassOn)), lowPassOnPair (splat (k.lowPassOn)),
          amountPair (splat (k.amount)), polarityPair (splat (k.polarity))
    {
    }

    SignalChain::SteadyControls k;
    StereoPair inputGainPair, outputGainPair, wetPair, dryPair, preWeightPair, postWeightPair, highPassOnPair,
        lowPassOnPair, amountPair, polarityPair;

    static constexpr bool perSample = false;
    forcedinline float placement (int) const noexcept { return k.placement; }
    forcedinline StereoPair inputGain (int) const noexcept { return inputGainPair; }
    forcedinline StereoPair outputGain (int) const noexcept { return outputGainPair; }
    forcedinline StereoPair wet (int) const noexcept { return wetPair; }
    forcedinline StereoPair dry (int) const noexcept { return dryPair; }
    forcedinline StereoPair preWeight (int) const noexcept { return preWeightPair; }
    forcedinline StereoPair postWeight (int) const noexcept { return postWeightPair; }
    forcedinline StereoPair highPassOn (int) const noexcept { return highPassOnPair; }
    forcedinline StereoPair lowPassOn (int) const noexcept { return lowPassOnPair; }
    forcedinline StereoPair amount (int) const noexcept { return amountPair; }
    forcedinline StereoPair polarity (int) const noexcept { return polarityPair; }
    forcedinline float delay (int) const noexcept { return 0.0f; }
    forcedinline LimiterControls limiter (int) const noexcept { return k.limiter; }
};

// The per-sample path's values, one per sample of the slice.
struct RampedView
{
    const SignalChain::RampedControls& k;

    static constexpr bool perSample = true;
    forcedinline float placement (int i) const noexcept { return k.placement[(size_t) i]; }
    forcedinline StereoPair inputGain (int i) const noexcept { return splat (k.inputGain[(size_t) i]); }
    forcedinline StereoPair outputGain (int i) const noexcept { return splat (k.outputGain[(size_t) i]); }
    forcedinline StereoPair wet (int i) const noexcept { return splat (k.wet[(size_t) i]); }
    forcedinline StereoPair dry (int i) const noexcept { return splat (1.0f - k.wet[(size_t) i]); }
    forcedinline StereoPair preWeight (int i) const noexcept { return splat (1.0f - k.placement[(size_t) i]); }
    forcedinline StereoPair postWeight (int i) const noexcept { return splat (k.placement[(size_t) i]); }
    forcedinline StereoPair highPassOn (int i) const noexcept { return splat (k.highPassOn[(size_t) i]); }
    forcedinline StereoPair lowPassOn (int i) const noexcept { return splat (k.lowPassOn[(size_t) i]); }
    forcedinline StereoPair amount (int i) const noexcept { return splat (k.amount[(size_t) i]); }
    forcedinline StereoPair polarity (int i) const noexcept { return splat (k.polarity[(size_t) i]); }
    forcedinline float delay (int i) const noexcept { return k.delay[(size_t) i]; }
    forcedinline LimiterControls limiter (int i) const noexcept
    {
        return { k.release[(size_t) i], k.blend[(size_t) i], k.enable[(size_t) i] };
    }
};

// The high-pass of a filter pair faded in by its weight, and the low-pass after it faded in by its
// weight, the whole pair faded in by the pair's weight.
forcedinline StereoPair blendHighPass (StereoPair v, StereoPair highPassed, StereoPair highPassOn) noexcept
{
    return v + (highPassed - v) * highPassOn;
}

forcedinline StereoPair blendLowPass (StereoPair v, StereoPair a, StereoPair lowPassed, StereoPair lowPassOn,
                                      StereoPair weight) noexcept
{
    return v + ((lowPassed - a) * lowPassOn + a - v) * weight;
}

// One pair of filters before or after the pedal, faded in by their weights.
template <typename HighPass, typename LowPass>
forcedinline StereoPair applyFilterPair (HighPass& highPass, LowPass& lowPass, StereoPair v, StereoPair highPassOn,
                                         StereoPair lowPassOn, StereoPair weight) noexcept
{
    const auto a = blendHighPass (v, highPass.processSample (v), highPassOn);
    return blendLowPass (v, a, lowPass.processSample (a), lowPassOn, weight);
}

// Whether a filter pair runs, per sample on the per-sample path; on the fast path the slice's choice.
template <typename View, bool steadyChoice>
forcedinline bool filtersRun (float weight) noexcept
{
    if constexpr (View::perSample)
        return weight > weightThreshold;
    else
        return steadyChoice;
}

// Sanitised input (kept for the dry part of the mix), input gain and its peak, and the clean copy, of
// sample i.
template <int numChannels, typename View>
forcedinline StereoPair takeInput (float* const* io, SignalChain::SliceBuffers& buffers, int i, const View& view,
                                   StereoPair& peak) noexcept
{
    const auto x = finiteOrZero (loadFrame<numChannels> (io, i));
    storePair (buffers.dry.data() + 2 * i, x);

    const auto s = x * view.inputGain (i);
    peak = maxIgnoringNaN (peak, magnitudeOf (s));
    storePair (buffers.clean.data() + 2 * i, s);
    return s;
}

// The input and the filters before the pedal, for samples begin..end of the slice.
template <int numChannels, bool preFilters, typename View>
forcedinline void inputStage (Core& core, float* const* io, SignalChain::SliceBuffers& buffers, int begin, int end,
                              const View& view, StereoPair& inputPeak) noexcept
{
    StateVariablePair<FilterResponse::highPass> preHighPass (core.preHighPass);
    StateVariablePair<FilterResponse::lowPass> preLowPass (core.preLowPass);
    auto peak = inputPeak;
    auto i = begin;

#if KOL_DSP_SSE2
    if constexpr (preFilters && ! View::perSample)
    {
        // The high-pass works on frame t while the low-pass works on frame t - 1, in one register. The
        // first frame goes through the high-pass alone, the last through the low-pass alone.
        const auto highPassOn = view.highPassOn (0), lowPassOn = view.lowPassOn (0), weight = view.preWeight (0);
        auto previous = takeInput<numChannels> (io, buffers, begin, view, peak);
        auto a = blendHighPass (previous, preHighPass.processSample (previous), highPassOn);

        if (end - begin > 1)
        {
            StaggeredStateVariablePair both (preHighPass, preLowPass);

            KOL_DSP_UNROLL_TWICE
            for (int t = begin + 1; t < end; ++t)
            {
                const auto v = takeInput<numChannels> (io, buffers, t, view, peak);
                const auto y = both.processSample (stacked (v, a));
                storePair (buffers.pedal.data() + 2 * (t - 1),
                           blendLowPass (previous, a, upperPairOf (y.lowPass), lowPassOn, weight));
                a = blendHighPass (v, y.highPass, highPassOn);
                previous = v;
            }

            both.splitInto (preHighPass, preLowPass);
        }

        storePair (buffers.pedal.data() + 2 * (end - 1),
                   blendLowPass (previous, a, preLowPass.processSample (a), lowPassOn, weight));
        i = end;
    }
#endif

    for (; i < end; ++i)
    {
        auto v = takeInput<numChannels> (io, buffers, i, view, peak);

        if (filtersRun<View, preFilters> (1.0f - view.placement (i)))
            v = applyFilterPair (preHighPass, preLowPass, v, view.highPassOn (i), view.lowPassOn (i), view.preWeight (i));

        storePair (buffers.pedal.data() + 2 * i, v);
    }

    preHighPass.storeTo (core.preHighPass, numChannels);
    preLowPass.storeTo (core.preLowPass, numChannels);
    inputPeak = peak;
}

// The filter bank with the drive gain, in place on the pedal signal.
template <int numChannels>
forcedinline void filterBankStage (Core& core, SignalChain::SliceBuffers& buffers, int begin, int end) noexcept
{
    auto& bank = core.pedalFilters;
    StereoBiquadPair entryHighPass (bank.entryHighPass), driveHighPass (bank.driveHighPass),
        driveBandPass (bank.driveBandPass), topLowPass (bank.topLowPass);
    const auto driveGain = splat (core.driveGain);
    auto* const pedal = buffers.pedal.data();
    auto i = begin;

#if KOL_DSP_SSE2
    if (end - begin >= 3)
    {
        // Two registers run the four stages, each on two of them a frame apart: at step t the entry and
        // drive high-pass work on frames t and t - 1, the band-pass and top low-pass on t - 1 and t - 2.
        // The first two frames fill the cascade stage by stage, the last two drain it.
        const auto entryFirst = entryHighPass.processSample (loadPair (pedal + 2 * begin));
        auto entryOut = entryHighPass.processSample (loadPair (pedal + 2 * (begin + 1)));
        auto bandPassOut = driveBandPass.processSample (driveHighPass.processSample (entryFirst * driveGain));

        StaggeredBiquadPair front (entryHighPass, driveHighPass), back (driveBandPass, topLowPass);
        const auto frontGains = stacked (splat (1.0f), driveGain);

        KOL_DSP_UNROLL_TWICE
        for (int t = begin + 2; t < end; ++t)
        {
            entryOut = front.processSample (stacked (loadPair (pedal + 2 * t), entryOut) * frontGains);
            bandPassOut = back.processSample (upperThenLower (entryOut, bandPassOut));
            storeUpperPair (pedal + 2 * (t - 2), bandPassOut);
        }

        front.splitInto (entryHighPass, driveHighPass);
        back.splitInto (driveBandPass, topLowPass);
        const auto lastBandPassOut = driveBandPass.processSample (driveHighPass.processSample (entryOut * driveGain));
        storePair (pedal + 2 * (end - 2), topLowPass.processSample (bandPassOut));
        storePair (pedal + 2 * (end - 1), topLowPass.processSample (lastBandPassOut));
        i = end;
    }
#endif

    for (; i < end; ++i)
    {
        auto v = loadPair (pedal + 2 * i);
        v = entryHighPass.processSample (v);
        v = v * driveGain;
        v = driveHighPass.processSample (v);
        v = driveBandPass.processSample (v);
        storePair (pedal + 2 * i, topLowPass.processSample (v));
    }

    entryHighPass.storeTo (bank.entryHighPass, numChannels);
    driveHighPass.storeTo (bank.driveHighPass, numChannels);
    driveBandPass.storeTo (bank.driveBandPass, numChannels);
    topLowPass.storeTo (bank.topLowPass, numChannels);
}

// The saturator on the whole slice.
template <typename View>
forcedinline void saturatorStage (SignalChain::SliceBuffers& buffers, int numSamples, const View& view, bool wide) noexcept
{
    if constexpr (View::perSample)
        saturateFramesWhere (buffers.pedal.data(), view.k.engaged.data(), weightThreshold, numSamples, wide);
    else if (view.k.engaged > weightThreshold)
        saturateInPlace (buffers.pedal.data(), 2 * numSamples, wide);
}

// The choices of the output stage that hold for a whole slice.
template <bool postFiltersRun, bool limiterRuns, bool delayPaired>
struct OutputChoices
{
    static constexpr bool postFilters = postFiltersRun, limiter = limiterRuns, pairedDelay = delayPaired;
};

// Filters after the pedal, delay, polarity, sum with the clean signal, output gain, limiter and the
// dry/wet mix against the sanitised input, written to the channels.
template <int numChannels, typename Choices, typename View>
forcedinline void outputStage (Core& core, float* const* io, const SignalChain::SliceBuffers& buffers, int begin,
                               int end, const View& view, StereoPair& outputPeak) noexcept
{
    StateVariablePair<FilterResponse::highPass> postHighPass (core.postHighPass);
    StateVariablePair<FilterResponse::lowPass> postLowPass (core.postLowPass);
    LimiterPair limiter (core.limiterGains, limiterThreshold, limiterCeiling);
    auto delay = core.delay; // a copy, which the stores to the channels cannot alias
    auto* delayFrame = delay.alignedFrame();
    auto peak = outputPeak;

    KOL_DSP_UNROLL_TWICE
    for (int i = begin; i < end; ++i)
    {
        if constexpr (View::perSample)
            delay.setDelay (view.delay (i));

        auto v = loadPair (buffers.pedal.data() + 2 * i);

        if (filtersRun<View, Choices::postFilters> (view.placement (i)))
            v = applyFilterPair (postHighPass, postLowPass, v, view.highPassOn (i), view.lowPassOn (i), view.postWeight (i));

        StereoPair delayed;

        if constexpr (Choices::pairedDelay)
        {
            delayed = delay.pushAndPop (delayFrame, v, splat (delay.getFraction()));
        }
        else
        {
            delay.pushSample (0, leftOf (v));
            const auto left = delay.popSample (0);
            auto right = 0.0f;

            if constexpr (numChannels == 2)
            {
                delay.pushSample (1, rightOf (v));
                right = delay.popSample (1);
            }

            delayed = pairOf (left, right);
        }

        const auto p = delayed * view.polarity (i);
        auto y = (loadPairWithNext (buffers.clean.data() + 2 * i) + view.amount (i) * p) * view.outputGain (i);

        if constexpr (Choices::limiter)
            y = limiter.template process<numChannels == 2> (y, view.limiter (i));

        const auto out = loadPairWithNext (buffers.dry.data() + 2 * i) * view.dry (i) + y * view.wet (i);
        peak = maxIgnoringNaN (peak, magnitudeOf (out));
        storeFrame<numChannels> (io, i, out);
    }

    if constexpr (Choices::pairedDelay)
        delay.setAlignedFrame (delayFrame);

    core.delay = delay;

    if constexpr (Choices::limiter)
        limiter.storeTo (core.limiterGains, numChannels == 2);

    postHighPass.storeTo (core.postHighPass, numChannels);
    postLowPass.storeTo (core.postLowPass, numChannels);
    outputPeak = peak;
}

forcedinline void applyBandPassChange (Core& core, const SignalChain::BandPassChange& change) noexcept
{
    core.pedalFilters.driveBandPass.setDesign (change.design);
    core.driveGain = change.driveGain;
}

template <typename HighPass, typename LowPass>
forcedinline void applyCutoffChange (HighPass& highPass, LowPass& lowPass, const SignalChain::CutoffChange& change) noexcept
{
    if (change.highPass)
        highPass.setCutoffFrequency (change.highPassCutoff, change.highPassCoefficients);

    if (change.lowPass)
        lowPass.setCutoffFrequency (change.lowPassCutoff, change.lowPassCoefficients);
}

template <int numChannels, bool postFilters, bool limiter, bool pairedDelay, typename View>
forcedinline void outputStageWith (Core& core, float* const* io, const SignalChain::SliceBuffers& buffers, int begin,
                                   int end, const View& view, StereoPair& outputPeak) noexcept
{
    outputStage<numChannels, OutputChoices<postFilters, limiter, pairedDelay>> (core, io, buffers, begin, end, view,
                                                                                outputPeak);
}

// Runs the output stage with the slice's choices made once.
template <int numChannels, typename View>
forcedinline void chooseOutputStage (Core& core, float* const* io, const SignalChain::SliceBuffers& buffers, int begin,
                                     int end, const View& view, bool limiterActive, StereoPair& outputPeak) noexcept
{
    const auto postFilters = ! View::perSample && view.placement (0) > weightThreshold;
    const auto paired = numChannels == 2 && core.delay.channelsAligned();
    const auto choice = (postFilters ? 4 : 0) + (limiterActive ? 2 : 0) + (paired ? 1 : 0);
    constexpr auto n = numChannels;

    switch (choice)
    {
        case 0: return outputStageWith<n, false, false, false> (core, io, buffers, begin, end, view, outputPeak);
        case 1: return outputStageWith<n, false, false, true> (core, io, buffers, begin, end, view, outputPeak);
        case 2: return outputStageWith<n, false, true, false> (core, io, buffers, begin, end, view, outputPeak);
        case 3: return outputStageWith<n, false, true, true> (core, io, buffers, begin, end, view, outputPeak);
        case 4: return outputStageWith<n, true, false, false> (core, io, buffers, begin, end, view, outputPeak);
        case 5: return outputStageWith<n, true, false, true> (core, io, buffers, begin, end, view, outputPeak);
        case 6: return outputStageWith<n, true, true, false> (core, io, buffers, begin, end, view, outputPeak);
        default: return outputStageWith<n, true, true, true> (core, io, buffers, begin, end, view, outputPeak);
    }
}

// One slice through all stages. With changes, the filter stages run in segments between them.
template <int numChannels, typename View>
forcedinline void runSlice (Core& core, float* const* channels, int numSamples, SignalChain::SliceBuffers& buffers,
                            const SignalChain::SliceChanges* changes, const View& view, bool limiterActive,
                            bool wideSaturator, BlockPeaks& peaks) noexcept
{
    float* io[2] { channels[0], numChannels == 2 ? channels[1] : nullptr };
    auto inputPeak = splat (0.0f);

    int bandPass = 0, cutoffs = 0;
    const auto numBandPass = changes != nullptr ? changes->numBandPass : 0;
    const auto numCutoffs = changes != nullptr ? changes->numCutoffs : 0;
    const auto preFilters = ! View::perSample && 1.0f - view.placement (0) > weightThreshold;

    for (int begin = 0; begin < numSamples;)
    {
        if (bandPass < numBandPass && changes->bandPass[(size_t) bandPass].sample == begin)
            applyBandPassChange (core, changes->bandPass[(size_t) bandPass++]);

        if (cutoffs < numCutoffs && changes->cutoffs[(size_t) cutoffs].sample == begin)
            applyCutoffChange (core.preHighPass, core.preLowPass, changes->cutoffs[(size_t) cutoffs++]);

        auto end = numSamples;

        if (bandPass < numBandPass)
            end = std::min (end, changes->bandPass[(size_t) bandPass].sample);

        if (cutoffs < numCutoffs)
            end = std::min (end, changes->cutoffs[(size_t) cutoffs].sample);

        if (preFilters)
            inputStage<numChannels, true> (core, io, buffers, begin, end, view, inputPeak);
        else
            inputStage<numChannels, false> (core, io, buffers, begin, end, view, inputPeak);

        filterBankStage<numChannels> (core, buffers, begin, end);
        begin = end;
    }

    if (! peakIsFinite (inputPeak))
        inputPeak = finitePeakOf (buffers.clean.data(), 0, numSamples, splat (0.0f));

    peaks.input = std::max (peaks.input, std::max (leftOf (inputPeak), rightOf (inputPeak)));
    saturatorStage (buffers, numSamples, view, wideSaturator);

    auto outputPeak = pairOf (peaks.outputLeft, peaks.outputRight);
    cutoffs = 0;

    for (int begin = 0; begin < numSamples;)
    {
        if (cutoffs < numCutoffs && changes->cutoffs[(size_t) cutoffs].sample == begin)
            applyCutoffChange (core.postHighPass, core.postLowPass, changes->cutoffs[(size_t) cutoffs++]);

        const auto end = cutoffs < numCutoffs ? changes->cutoffs[(size_t) cutoffs].sample : numSamples;
        chooseOutputStage<numChannels> (core, io, buffers, begin, end, view, limiterActive, outputPeak);
        begin = end;
    }

    if (! peakIsFinite (outputPeak))
    {
        // Output peaks leave out infinite samples: measured again over the channels.
        outputPeak = pairOf (peaks.outputLeft, peaks.outputRight);

        for (int i = 0; i < numSamples; ++i)
            outputPeak = maxOf (outputPeak, finiteMagnitude (loadFrame<numChannels> (io, i)));
    }

    peaks.outputLeft = leftOf (outputPeak);

    if constexpr (numChannels == 2)
        peaks.outputRight = rightOf (outputPeak);
}
} // namespace kol::dsp::stages
