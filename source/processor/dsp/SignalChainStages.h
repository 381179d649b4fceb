#pragma once

// The sample loops of the signal chain, run stage by stage over one slice: input and pedal filters,
// saturator, output side with delay, limiter and mix. Each stage keeps the per-sample order of the
// chain for every channel; splitting the work into stages only lets the processor overlap samples.

#include "processor/dsp/Saturator.h"
#include "processor/dsp/SignalChain.h"
#include "processor/dsp/StereoPair.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace kol::dsp::stages
{
using Core = SignalChain::Core;

inline constexpr float weightThreshold = 1.0e-6f;

forcedinline float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

forcedinline void notePeak (float& peak, float value) noexcept
{
    const auto magnitude = std::abs (value);

    if (std::isfinite (magnitude))
        peak = std::max (peak, magnitude);
}

// The fast path's values: the same for every sample.
struct SteadyView
{
    SignalChain::SteadyControls k; // a copy: the loops can keep the values in registers

    static constexpr bool perSample = false;
    forcedinline float inputGain (int) const noexcept { return k.inputGain; }
    forcedinline float outputGain (int) const noexcept { return k.outputGain; }
    forcedinline float wet (int) const noexcept { return k.wet; }
    forcedinline float placement (int) const noexcept { return k.placement; }
    forcedinline float highPassOn (int) const noexcept { return k.highPassOn; }
    forcedinline float lowPassOn (int) const noexcept { return k.lowPassOn; }
    forcedinline float amount (int) const noexcept { return k.amount; }
    forcedinline float polarity (int) const noexcept { return k.polarity; }
    forcedinline float engaged (int) const noexcept { return k.engaged; }
    forcedinline float delay (int) const noexcept { return 0.0f; }
    forcedinline LimiterControls limiter (int) const noexcept { return k.limiter; }
};

// The per-sample path's values, one per sample of the slice.
struct RampedView
{
    const SignalChain::RampedControls& k;

    static constexpr bool perSample = true;
    forcedinline float inputGain (int i) const noexcept { return k.inputGain[(size_t) i]; }
    forcedinline float outputGain (int i) const noexcept { return k.outputGain[(size_t) i]; }
    forcedinline float wet (int i) const noexcept { return k.wet[(size_t) i]; }
    forcedinline float placement (int i) const noexcept { return k.placement[(size_t) i]; }
    forcedinline float highPassOn (int i) const noexcept { return k.highPassOn[(size_t) i]; }
    forcedinline float lowPassOn (int i) const noexcept { return k.lowPassOn[(size_t) i]; }
    forcedinline float amount (int i) const noexcept { return k.amount[(size_t) i]; }
    forcedinline float polarity (int i) const noexcept { return k.polarity[(size_t) i]; }
    forcedinline float engaged (int i) const noexcept { return k.engaged[(size_t) i]; }
    forcedinline float delay (int i) const noexcept { return k.delay[(size_t) i]; }
    forcedinline LimiterControls limiter (int i) const noexcept
    {
        return { k.release[(size_t) i], k.blend[(size_t) i], k.enable[(size_t) i] };
    }
};

// One pair of filters before or after the pedal, faded in by their weights.
template <typename HighPass, typename LowPass>
forcedinline StereoPair applyFilterPair (HighPass& highPass, LowPass& lowPass, StereoPair v, StereoPair highPassOn,
                                         StereoPair lowPassOn, StereoPair weight) noexcept
{
    const auto hp = highPass.processSample (v);
    const auto a = v + (hp - v) * highPassOn;
    const auto lp = lowPass.processSample (a);
    return v + ((lp - a) * lowPassOn + a - v) * weight;
}

// Input gain, filters before the pedal and the filter bank, for samples begin..end of the slice.
// The sanitised input is written back, for the dry part of the mix. Two passes: the filters before the
// pedal, then the filter bank; each keeps its filter states in registers.
template <int numChannels, typename View>
forcedinline void inputStage (Core& core, float* const* io, SignalChain::SliceBuffers& buffers, int begin, int end,
                              const View& view, StereoPair& inputPeak) noexcept
{
    {
        StateVariablePair<FilterResponse::highPass> preHighPass (core.preHighPass);
        StateVariablePair<FilterResponse::lowPass> preLowPass (core.preLowPass);
        auto peak = inputPeak;

        for (int i = begin; i < end; ++i)
        {
            const auto x = finiteOrZero (pairOf (io[0][i], numChannels == 2 ? io[1][i] : 0.0f));
            io[0][i] = leftOf (x);

            if constexpr (numChannels == 2)
                io[1][i] = rightOf (x);

            const auto s = x * splat (view.inputGain (i));
            peak = maxOf (peak, finiteMagnitude (s));
            storePair (buffers.clean.data() + 2 * i, s);

            auto v = s;
            const auto preWeight = 1.0f - view.placement (i);

            if (preWeight > weightThreshold)
                v = applyFilterPair (preHighPass, preLowPass, v, splat (view.highPassOn (i)), splat (view.lowPassOn (i)),
                                     splat (preWeight));

            storePair (buffers.pedal.data() + 2 * i, v);
        }

        preHighPass.storeTo (core.preHighPass, numChannels);
        preLowPass.storeTo (core.preLowPass, numChannels);
        inputPeak = peak;
    }

    auto& bank = core.pedalFilters;
    StereoBiquadPair entryHighPass (bank.entryHighPass), driveHighPass (bank.driveHighPass),
        driveBandPass (bank.driveBandPass), topLowPass (bank.topLowPass);
    const auto driveGain = splat (core.driveGain);

    for (int i = begin; i < end; ++i)
    {
        auto v = loadPair (buffers.pedal.data() + 2 * i);
        v = entryHighPass.processSample (v);
        v = v * driveGain;
        v = driveHighPass.processSample (v);
        v = driveBandPass.processSample (v);
        storePair (buffers.pedal.data() + 2 * i, topLowPass.processSample (v));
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

// Filters after the pedal, delay, polarity, sum with the clean signal and output gain.
template <int numChannels, typename View>
forcedinline void outputStage (Core& core, SignalChain::SliceBuffers& buffers, int begin, int end,
                               const View& view) noexcept
{
    StateVariablePair<FilterResponse::highPass> postHighPass (core.postHighPass);
    StateVariablePair<FilterResponse::lowPass> postLowPass (core.postLowPass);
    auto& delay = core.delay;

    for (int i = begin; i < end; ++i)
    {
        if constexpr (View::perSample)
            delay.setDelay (view.delay (i));

        auto v = loadPair (buffers.pedal.data() + 2 * i);
        const auto placement = view.placement (i);

        if (placement > weightThreshold)
            v = applyFilterPair (postHighPass, postLowPass, v, splat (view.highPassOn (i)), splat (view.lowPassOn (i)),
                                 splat (placement));

        delay.pushSample (0, leftOf (v));
        auto delayed = delay.popSample (0);
        auto delayedRight = 0.0f;

        if constexpr (numChannels == 2)
        {
            delay.pushSample (1, rightOf (v));
            delayedRight = delay.popSample (1);
        }

        const auto p = pairOf (delayed, delayedRight) * splat (view.polarity (i));
        const auto y = loadPair (buffers.clean.data() + 2 * i) + splat (view.amount (i)) * p;
        storePair (buffers.pedal.data() + 2 * i, y * splat (view.outputGain (i)));
    }

    postHighPass.storeTo (core.postHighPass, numChannels);
    postLowPass.storeTo (core.postLowPass, numChannels);
}

// Limiter and dry/wet mix against the sanitised input; the result goes back to the buffer.
template <int numChannels, typename View>
forcedinline void mixStage (Core& core, float* const* io, const SignalChain::SliceBuffers& buffers, int numSamples,
                            bool limiterActive, const View& view, BlockPeaks& peaks) noexcept
{
    constexpr bool stereo = numChannels == 2;
    const auto threshold = limiterThreshold;
    const auto ceiling = limiterCeiling;
    auto leftPeak = peaks.outputLeft, rightPeak = peaks.outputRight;

    for (int i = 0; i < numSamples; ++i)
    {
        auto y0 = buffers.pedal[(size_t) (2 * i)];
        auto y1 = stereo ? buffers.pedal[(size_t) (2 * i + 1)] : 0.0f;
        applyOutputLimiter (limiterActive, core.limiterGains, y0, y1, stereo, view.limiter (i), threshold, ceiling);

        const auto wet = view.wet (i);
        const auto dry = 1.0f - wet;

        const auto out0 = io[0][i] * dry + y0 * wet;
        io[0][i] = out0;
        notePeak (leftPeak, out0);

        if constexpr (stereo)
        {
            const auto out1 = io[1][i] * dry + y1 * wet;
            io[1][i] = out1;
            notePeak (rightPeak, out1);
        }
    }

    peaks.outputLeft = leftPeak;
    peaks.outputRight = rightPeak;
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

// One slice through all stages. With changes, the filter stages run in segments between them.
template <int numChannels, typename View>
void runSlice (Core& sharedCore, float* const* channels, int numSamples, SignalChain::SliceBuffers& buffers,
               const SignalChain::SliceChanges* changes, const View& view, bool limiterActive, bool wideSaturator,
               BlockPeaks& peaks) noexcept
{
    auto core = sharedCore;
    float* io[2] { channels[0], numChannels == 2 ? channels[1] : nullptr };
    auto inputPeak = splat (0.0f);

    int bandPass = 0, cutoffs = 0;
    const auto numBandPass = changes != nullptr ? changes->numBandPass : 0;
    const auto numCutoffs = changes != nullptr ? changes->numCutoffs : 0;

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

        inputStage<numChannels> (core, io, buffers, begin, end, view, inputPeak);
        begin = end;
    }

    peaks.input = std::max (peaks.input, std::max (leftOf (inputPeak), rightOf (inputPeak)));
    saturatorStage (buffers, numSamples, view, wideSaturator);

    cutoffs = 0;

    for (int begin = 0; begin < numSamples;)
    {
        if (cutoffs < numCutoffs && changes->cutoffs[(size_t) cutoffs].sample == begin)
            applyCutoffChange (core.postHighPass, core.postLowPass, changes->cutoffs[(size_t) cutoffs++]);

        const auto end = cutoffs < numCutoffs ? changes->cutoffs[(size_t) cutoffs].sample : numSamples;
        outputStage<numChannels> (core, buffers, begin, end, view);
        begin = end;
    }

    mixStage<numChannels> (core, io, buffers, numSamples, limiterActive, view, peaks);
    sharedCore = core;
}
} // namespace kol::dsp::stages
