/*
 * Runs the pedal chain on one or two channels. prepare() settles every smoother, filter and the
 * delay line at the given parameters. Each process() then retargets the smoothers in setUpBlock()
 * and chooses a path. When nothing ramps, the fast path reads each control once for the whole
 * block. Otherwise the per-sample path refills a slice of per-sample control lanes before each
 * slice and lists the filter redesigns that fall inside it. Both paths cut the block into slices
 * of at most sliceSize samples for stages::runSlice, using an AVX2-built copy when avx2 is set.
 * Countdowns, applied cutoffs and the band-pass cache carry across blocks, so prepare() must run
 * before the first process().
 */
#include "processor/dsp/SignalChain.h"

#include "processor/params/ParameterReading.h"
#include "processor/dsp/Saturator.h"
#include "processor/dsp/SignalChainStages.h"

#include <algorithm>
#include <cmath>

namespace kol::dsp
{
namespace
{
constexpr float svfResonance = 0.70710677f;
// Caps the delay line whatever the rate. The 6 ms maximum reaches 8192 samples only above about
// 1.365 MHz.
constexpr int maximumDelaySamplesLimit = 8192;
// The delay line is prepared with this many samples beyond maxDelaySamples.
constexpr int delayLineHeadroom = 8;
// After each redesign the countdown restarts here. Because the redesign sample is stepped past
// before counting down, redesigns land at 0, 32, 64 and so on: eight per 256-sample slice,
// continuing across slices.
constexpr int redesignInterval = 31;

using stages::weightThreshold;

float onOff (bool on) noexcept
{
    return on ? 1.0f : 0.0f;
}

float polarityFactor (bool flipped) noexcept
{
    return flipped ? -1.0f : 1.0f;
}

// Drive gain of the per-sample redesign: 10^(dB / 20).
float driveGainFromDecibels (float decibels) noexcept
{
    // Anything at or below -100 dB, including negative infinity, gives a gain of exactly 0. For
    // example, -6 dB gives about 0.501.
    return decibels > -100.0f ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}

float delayInSamples (float delayMs, float sampleRate, int maxDelaySamples) noexcept
{
    // Converts milliseconds to fractional samples within [0, maxDelaySamples]. For example, 2.5 ms
    // at 48 kHz gives 120 samples.
    return std::clamp (sampleRate * (delayMs * 0.001f), 0.0f, (float) maxDelaySamples);
}

// The slice loops are built twice: for the baseline instruction set and, where the processor has AVX2
// (as the eight-lane saturator needs), for AVX2, whose three-operand instructions spare the register
// copies. Both do the same single-precision operations in the same order, so their results are equal;
// AVX2 alone brings no fused multiply-add.
#if KOL_DSP_SSE2 && (defined(__GNUC__) || defined(__clang__))
 #define KOL_DSP_AVX2_SLICES 1
#else
 #define KOL_DSP_AVX2_SLICES 0
#endif

// Passes avx2 on unchanged. Where no AVX2 copy of the slice loop is built, stages::runSlice still
// receives the processor's flag.
template <int numChannels, typename View>
void runSliceBaseline (SignalChain::Core& core, float* const* slice, int length, SignalChain::SliceBuffers& buffers,
                       const SignalChain::SliceChanges* changes, const View& view, bool limiterActive, bool avx2,
                       BlockPeaks& peaks) noexcept
{
    stages::runSlice<numChannels> (core, slice, length, buffers, changes, view, limiterActive, avx2, peaks);
}

#if KOL_DSP_AVX2_SLICES
// This copy of the template is compiled for AVX2 and always tells runSlice that AVX2 is in use.
template <int numChannels, typename View>
__attribute__ ((target ("avx2"))) void runSliceAvx2 (SignalChain::Core& core, float* const* slice, int length,
                                                     SignalChain::SliceBuffers& buffers,
                                                     const SignalChain::SliceChanges* changes, const View& view,
                                                     bool limiterActive, BlockPeaks& peaks) noexcept
{
    stages::runSlice<numChannels> (core, slice, length, buffers, changes, view, limiterActive, true, peaks);
}
#endif

template <int numChannels, typename View>
void runSliceFor (SignalChain::Core& core, float* const* slice, int length, SignalChain::SliceBuffers& buffers,
                  const SignalChain::SliceChanges* changes, const View& view, bool limiterActive, bool avx2,
                  BlockPeaks& peaks) noexcept
{
#if KOL_DSP_AVX2_SLICES
    if (avx2)
        return runSliceAvx2<numChannels> (core, slice, length, buffers, changes, view, limiterActive, peaks);
#endif

    runSliceBaseline<numChannels> (core, slice, length, buffers, changes, view, limiterActive, avx2, peaks);
}

// Splits a block into slices of at most sliceSize samples; 600 samples give 256, 256 and 88.
// prepareSlice runs once per slice, before that slice is processed, and returns the control view
// and the slice's change list. For mono, the second channel pointer is null.
template <typename PrepareSlice>
void runSlices (SignalChain::Core& core, float* const* channels, int numChannels, int numSamples,
                SignalChain::SliceBuffers& buffers, bool limiterActive, bool avx2, BlockPeaks& peaks,
                PrepareSlice&& prepareSlice) noexcept
{
    for (int start = 0; start < numSamples; start += SignalChain::sliceSize)
    {
        const auto length = std::min (SignalChain::sliceSize, numSamples - start);
        float* slice[2] { channels[0] + start, numChannels == 2 ? channels[1] + start : nullptr };
        const auto [view, changes] = prepareSlice (length);

        if (numChannels == 2)
            runSliceFor<2> (core, slice, length, buffers, changes, view, limiterActive, avx2, peaks);
        else
            runSliceFor<1> (core, slice, length, buffers, changes, view, limiterActive, avx2, peaks);
    }
}
} // namespace

//==============================================================================
void SignalChain::prepare (const ChainParameters& p, double sampleRate)
{
    const auto fs = sampleRate;
    const auto fsf = (float) fs;

    // Re-reads the processor's capability, which undoes any earlier useBaselineInstructions().
    avx2 = wideSaturatorSupported();
    dualMonoActive = p.channelMode == 1;
    settleSmoother (smoothers.dualMono, fs, rampSeconds::limiter, onOff (dualMonoActive));

    core.pedalFilters.prepare (fs);
    // Invalidating the cache makes the next steady setUpBlock() redesign the band-pass even if its
    // values match the old ones.
    bandPassDesignCache.invalidate();

    const auto highPassCutoff = params::sanitiseHighPassCutoff (p.highPassHz);
    const auto lowPassCutoff = params::sanitiseLowPassCutoff (p.lowPassHz, fsf);

    for (auto* filter : { &core.preHighPass, &core.postHighPass })
    {
        filter->prepare (fs);
        filter->setResonance (svfResonance);
        filter->setCutoffFrequency (highPassCutoff);
    }

    for (auto* filter : { &core.preLowPass, &core.postLowPass })
    {
        filter->prepare (fs);
        filter->setResonance (svfResonance);
        filter->setCutoffFrequency (lowPassCutoff);
    }

    // Recording the cutoffs just set means cutoffChangeFor() designs nothing until a cutoff
    // actually moves.
    appliedHighPassCutoff = highPassCutoff;
    appliedLowPassCutoff = lowPassCutoff;
    // A zero countdown puts a cutoff redesign at sample 0 of the first per-sample slice.
    svfUpdateCountdown = 0;

    settleSmoother (smoothers.highPassCutoff, fs, rampSeconds::filterCutoff, highPassCutoff);
    settleSmoother (smoothers.lowPassCutoff, fs, rampSeconds::filterCutoff, lowPassCutoff);
    settleSmoother (smoothers.highPassOn, fs, rampSeconds::highPassWeight, onOff (params::highPassIsOn (p.highPassHz)));
    settleSmoother (smoothers.lowPassOn, fs, rampSeconds::lowPassWeight, onOff (params::lowPassIsOn (p.lowPassHz)));
    settleSmoother (smoothers.placement, fs, rampSeconds::placement, onOff (p.filterPlacement == 1));

    core.limiterGains.resetToUnity();

    settleSmoother (smoothers.drive, fs, rampSeconds::parameter, p.driveDb);
    core.driveGain = params::decibelsToGainFactor (p.driveDb);
    bandPassCountdown = 0;

    settleSmoother (smoothers.frequency, fs, rampSeconds::parameter, p.frequencyHz);
    settleSmoother (smoothers.amount, fs, rampSeconds::parameter, p.amount);
    settleSmoother (smoothers.inputGain, fs, rampSeconds::parameter, params::decibelsToGainFactor (p.inputGainDb));
    settleSmoother (smoothers.outputGain, fs, rampSeconds::parameter, params::decibelsToGainFactor (p.outputGainDb));

    releaseCoefficient = limiterReleaseCoefficient (p.limiterMode, fsf);
    settleSmoother (smoothers.limiterOn, fs, rampSeconds::limiter, onOff (p.limiterMode != 0));
    settleSmoother (smoothers.releaseCoefficient, fs, rampSeconds::limiter, releaseCoefficient);
    // setUpBlock() recomputes the release coefficient only when the mode differs from this value.
    lastLimiterMode = p.limiterMode;

    settleSmoother (smoothers.mix, fs, rampSeconds::parameter, p.mixPercent / 100.0f);
    settleSmoother (smoothers.engaged, fs, rampSeconds::parameter, onOff (! p.bypassOn));
    settleSmoother (smoothers.polarity, fs, rampSeconds::polarity, polarityFactor (p.phaseFlipped));

    // Allows up to 6 ms of delay: at 48 kHz, ceil(288) gives 288 samples and a delay line of 296.
    maxDelaySamples = std::clamp ((int) std::ceil (fsf * 0.006f), 0, maximumDelaySamplesLimit);
    core.delay = wetDelay.prepare (maxDelaySamples + delayLineHeadroom);
    settleSmoother (smoothers.delay, fs, rampSeconds::limiter, delayInSamples (p.delayMs, fsf, maxDelaySamples));
}

//==============================================================================
void SignalChain::process (float* const* channels, int numChannels, int numSamples, double sampleRate,
                           const ChainParameters& parameters, BlockPeaks& peaks) noexcept
{
    jassert (channels != nullptr && (numChannels == 1 || numChannels == 2) && numSamples >= 0);
    const auto setup = setUpBlock (parameters, (float) sampleRate, numChannels == 2);

    // The fast path reads each smoother's current value once per block, so it is valid only while
    // none of them moves.
    if (smoothers.anyRamping())
        runPerSamplePath (channels, numChannels, numSamples, setup, peaks);
    else
        runFastPath (channels, numChannels, numSamples, setup, peaks);

    finishBlock (setup, numSamples);
}

SignalChain::BlockSetup SignalChain::setUpBlock (const ChainParameters& p, float fsf, bool stereo) noexcept
{
    // Only targets are set here; the ramps advance when the paths read or fill the smoothers.
    smoothers.engaged.setTargetValue (onOff (! p.bypassOn));
    smoothers.inputGain.setTargetValue (params::decibelsToGainFactor (p.inputGainDb));
    smoothers.outputGain.setTargetValue (params::decibelsToGainFactor (p.outputGainDb));
    smoothers.mix.setTargetValue (p.mixPercent / 100.0f);

    smoothers.limiterOn.setTargetValue (onOff (p.limiterMode != 0));

    if (p.limiterMode != lastLimiterMode)
    {
        lastLimiterMode = p.limiterMode;
        releaseCoefficient = limiterReleaseCoefficient (p.limiterMode, fsf);
        smoothers.releaseCoefficient.setTargetValue (releaseCoefficient);
    }

    const auto dual = stereo && p.channelMode == 1;

    // On a switch between linked and dual-mono limiting, non-finite gains restart at unity.
    // Entering dual mono copies the linked gain to both sides. Leaving it keeps the deeper
    // reduction: left 0.5 and right 0.8 give linked 0.5.
    if (stereo && dual != dualMonoActive)
    {
        auto& gains = core.limiterGains;

        for (auto* gain : { &gains.left, &gains.right, &gains.linked })
            if (! std::isfinite (*gain))
                *gain = 1.0f;

        if (dual)
            gains.left = gains.right = gains.linked;
        else
            gains.linked = std::min (gains.left, gains.right);

        dualMonoActive = dual;
    }

    // Mono never advances the blend, so it is settled at once instead of ramping for ever.
    if (stereo)
        smoothers.dualMono.setTargetValue (onOff (dual));
    else
        smoothers.dualMono.setCurrentAndTargetValue (0.0f);

    // Compared before the new targets are set. A new drive or frequency target zeroes the
    // countdown, so the first per-sample slice redesigns the band-pass at sample 0.
    if (p.driveDb != smoothers.drive.getTargetValue() || p.frequencyHz != smoothers.frequency.getTargetValue())
        bandPassCountdown = 0;

    smoothers.drive.setTargetValue (p.driveDb);
    smoothers.frequency.setTargetValue (p.frequencyHz);
    smoothers.amount.setTargetValue (p.amount);

    // With neither ramp moving, the band-pass is designed straight from the settled values. The
    // cache skips the design when the rate, frequency and Q are unchanged from the last one
    // stored.
    if (! smoothers.drive.isSmoothing() && ! smoothers.frequency.isSmoothing())
    {
        const auto q = bandPassQForDrive (smoothers.drive.getCurrentValue());
        const auto fc = clampBandPassFrequency (smoothers.frequency.getCurrentValue());

        if (bandPassDesignCache.differsFrom (fsf, fc, q))
        {
            core.pedalFilters.driveBandPass.setDesign (bandPassDesign (fsf, fc, q));
            bandPassDesignCache.store (fsf, fc, q);
        }
    }

    smoothers.placement.setTargetValue (onOff (p.filterPlacement == 1));
    smoothers.polarity.setTargetValue (polarityFactor (p.phaseFlipped));

    const auto highPassOn = params::highPassIsOn (p.highPassHz);
    const auto lowPassOn = params::lowPassIsOn (p.lowPassHz);

    // Cutoff targets move only while a filter is on. A filter being switched off keeps its last
    // cutoff while its on-weight ramps down.
    if (highPassOn)
    {
        const auto cutoff = params::sanitiseHighPassCutoff (p.highPassHz);

        if (cutoff != smoothers.highPassCutoff.getTargetValue())
            svfUpdateCountdown = 0;

        smoothers.highPassCutoff.setTargetValue (cutoff);
    }

    if (lowPassOn)
    {
        const auto cutoff = params::sanitiseLowPassCutoff (p.lowPassHz, fsf);

        if (cutoff != smoothers.lowPassCutoff.getTargetValue())
            svfUpdateCountdown = 0;

        smoothers.lowPassCutoff.setTargetValue (cutoff);
    }

    smoothers.highPassOn.setTargetValue (onOff (highPassOn));
    smoothers.lowPassOn.setTargetValue (onOff (lowPassOn));

    smoothers.delay.setTargetValue (delayInSamples (p.delayMs, fsf, maxDelaySamples));

    // Counts as active while the enable weight is above the threshold now or is heading there, so
    // ramps in either direction keep the limiter running.
    const auto limiterActive = smoothers.limiterOn.getCurrentValue() > weightThreshold
                               || smoothers.limiterOn.getTargetValue() > weightThreshold;

    return { fsf, stereo, limiterActive };
}

//==============================================================================
SignalChain::CutoffChange SignalChain::cutoffChangeFor (int sample, float highPassCutoff, float lowPassCutoff, bool force) noexcept
{
    // Designs coefficients only for the filters whose cutoff differs from the one last applied, or
    // for both when force is set. It updates the applied values, so later calls compare against
    // the newest design. The pre filters' rate and resonance serve the post filters too, since
    // prepare() gives both pairs the same settings.
    CutoffChange change { sample, false, false, highPassCutoff, lowPassCutoff, {}, {} };

    if (force || highPassCutoff != appliedHighPassCutoff)
    {
        change.highPass = true;
        change.highPassCoefficients = StateVariableCoefficients::design (core.preHighPass.getSampleRate(), highPassCutoff,
                                                                         core.preHighPass.getResonance());
        appliedHighPassCutoff = highPassCutoff;
    }

    if (force || lowPassCutoff != appliedLowPassCutoff)
    {
        change.lowPass = true;
        change.lowPassCoefficients = StateVariableCoefficients::design (core.preLowPass.getSampleRate(), lowPassCutoff,
                                                                        core.preLowPass.getResonance());
        appliedLowPassCutoff = lowPassCutoff;
    }

    return change;
}

void SignalChain::runFastPath (float* const* channels, int numChannels, int numSamples, const BlockSetup& setup,
                               BlockPeaks& peaks) noexcept
{
    const auto change = cutoffChangeFor (0, smoothers.highPassCutoff.getCurrentValue(),
                                         smoothers.lowPassCutoff.getCurrentValue(), false);
    stages::applyCutoffChange (core.preHighPass, core.preLowPass, change);
    stages::applyCutoffChange (core.postHighPass, core.postLowPass, change);
    // A non-finite delay becomes 0 before clamping, so setDelay always gets a value within [0,
    // maxDelaySamples].
    core.delay.setDelay (std::clamp (stages::finiteOrZero (smoothers.delay.getCurrentValue()), 0.0f, (float) maxDelaySamples));

    SteadyControls k {};
    k.inputGain = smoothers.inputGain.getCurrentValue();
    k.outputGain = smoothers.outputGain.getCurrentValue();
    // Bypass acts through the wet amount: with mix 0.6 and engaged settled at 0, wet is 0.
    k.wet = std::clamp (smoothers.mix.getCurrentValue() * smoothers.engaged.getCurrentValue(), 0.0f, 1.0f);
    k.placement = smoothers.placement.getCurrentValue();
    k.highPassOn = smoothers.highPassOn.getCurrentValue();
    k.lowPassOn = smoothers.lowPassOn.getCurrentValue();
    k.amount = smoothers.amount.getCurrentValue();
    k.polarity = smoothers.polarity.getCurrentValue();
    k.engaged = smoothers.engaged.getCurrentValue();
    k.limiter.release = smoothers.releaseCoefficient.getCurrentValue();
    // Mono uses a blend of 1.
    k.limiter.blend = setup.stereo ? std::clamp (smoothers.dualMono.getCurrentValue(), 0.0f, 1.0f) : 1.0f;
    k.limiter.enable = smoothers.limiterOn.getCurrentValue();

    const stages::SteadyView view (k);
    // Every slice receives the same steady view and no change list.
    runSlices (core, channels, numChannels, numSamples, sliceBuffers, setup.limiterActive, avx2, peaks,
               [&view] (int) { return std::pair { view, (const SliceChanges*) nullptr }; });
}

void SignalChain::runPerSamplePath (float* const* channels, int numChannels, int numSamples, const BlockSetup& setup,
                                    BlockPeaks& peaks) noexcept
{
    // The view refers to rampedControls, which prepareSlice refills before each slice runs.
    const stages::RampedView view { rampedControls };
    runSlices (core, channels, numChannels, numSamples, sliceBuffers, setup.limiterActive, avx2, peaks,
               [this, &view, &setup] (int length)
               {
                   advanceControls (length, setup);
                   return std::pair { view, (const SliceChanges*) &sliceChanges };
               });
}

// Advances every smoother one step per sample of the slice and notes the redesigns of the band-pass
// (every 32 samples and when a drive or frequency ramp ends) and of the filter cutoffs (every 32
// samples, forced when a cutoff ramp ends).
void SignalChain::advanceControls (int numSamples, const BlockSetup& setup) noexcept
{
    auto& lanes = rampedControls;
    // The value fill returns is used below as the index at which that smoother's ramp ends within
    // the slice.
    const auto fill = [numSamples] (LinearSmoother& smoother, RampedControls::Lane& lane)
    {
        return fillWithNextValues (smoother, lane.data(), numSamples);
    };

    const std::pair<LinearSmoother*, RampedControls::Lane*> plainLanes[] {
        { &smoothers.inputGain, &lanes.inputGain }, { &smoothers.outputGain, &lanes.outputGain },
        { &smoothers.mix, &lanes.mix },             { &smoothers.engaged, &lanes.engaged },
        { &smoothers.placement, &lanes.placement }, { &smoothers.polarity, &lanes.polarity },
        { &smoothers.delay, &lanes.delay },         { &smoothers.amount, &lanes.amount },
        { &smoothers.limiterOn, &lanes.enable },    { &smoothers.releaseCoefficient, &lanes.release },
        { &smoothers.highPassOn, &lanes.highPassOn }, { &smoothers.lowPassOn, &lanes.lowPassOn },
    };

    for (const auto& [smoother, lane] : plainLanes)
        fill (*smoother, *lane);

    const auto frequencyRampEnd = fill (smoothers.frequency, lanes.frequency);
    const auto driveRampEnd = fill (smoothers.drive, lanes.drive);
    const auto highPassRampEnd = fill (smoothers.highPassCutoff, lanes.highPassCutoff);
    const auto lowPassRampEnd = fill (smoothers.lowPassCutoff, lanes.lowPassCutoff);

    if (setup.stereo)
    {
        fill (smoothers.dualMono, lanes.blend);

        // The dual-mono blend is clamped to [0, 1] sample by sample, matching the fast path's
        // clamp.
        for (auto& blend : lanes.blend)
            blend = std::clamp (blend, 0.0f, 1.0f);
    }
    else
    {
        lanes.blend.fill (1.0f);
    }

    const auto maxDelay = (float) maxDelaySamples;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto at = (size_t) i;
        // Per-sample versions of the fast path's wet and delay rules.
        lanes.wet[at] = std::clamp (lanes.mix[at] * lanes.engaged[at], 0.0f, 1.0f);
        lanes.delay[at] = std::clamp (stages::finiteOrZero (lanes.delay[at]), 0.0f, maxDelay);
    }

    // These must follow the lane fills, because each redesign reads the drive, frequency and
    // cutoff lanes at its own sample.
    noteBandPassChanges (numSamples, setup.sampleRate, frequencyRampEnd, driveRampEnd);
    noteCutoffChanges (numSamples, highPassRampEnd, lowPassRampEnd);
}

// A redesign before sample i when the countdown has run out at i or a ramp ended with i's step;
// the countdown then starts again from redesignInterval and drops by one every other sample.
template <typename Redesign>
static void noteRedesigns (int numSamples, int& countdown, int rampEnd1, int rampEnd2, Redesign&& redesign) noexcept
{
    // Trace with countdown 5, rampEnd1 12 and 256 samples: at i=0 it jumps to 5 (countdown 0) and
    // redesigns. It then restarts at 31 with i=6, stops at 12 for the ramp end (countdown 25), and
    // redesigns there with rampEnded set. An end index outside [i, numSamples) never triggers a
    // redesign.
    for (int i = 0; i < numSamples;)
    {
        const auto rampEnded = i == rampEnd1 || i == rampEnd2;

        if (countdown <= 0 || rampEnded)
        {
            redesign (i, rampEnded);
            countdown = redesignInterval;
            ++i;
            continue;
        }

        // Straight to the next sample that can bring a redesign.
        auto next = std::min (numSamples, i + countdown);

        // Stops at any ramp end still ahead, so the jump cannot skip past it.
        for (const auto end : { rampEnd1, rampEnd2 })
            if (end > i)
                next = std::min (next, end);

        countdown -= next - i;
        i = next;
    }
}

void SignalChain::noteBandPassChanges (int numSamples, float sampleRate, int frequencyRampEnd, int driveRampEnd) noexcept
{
    auto& changes = sliceChanges;
    // Reset for each slice. There is at most one redesign per sample, so sliceSize entries always
    // suffice.
    changes.numBandPass = 0;

    noteRedesigns (numSamples, bandPassCountdown, frequencyRampEnd, driveRampEnd, [&] (int i, bool)
    {
        const auto drive = rampedControls.drive[(size_t) i];
        const auto fc = clampBandPassFrequency (rampedControls.frequency[(size_t) i]);
        const auto q = bandPassQForDrive (drive);
        // Stores each redesign with its drive gain and updates the cache, so a later steady
        // setUpBlock() at the same values designs nothing.
        changes.bandPass[(size_t) changes.numBandPass++] = { i, bandPassDesign (sampleRate, fc, q),
                                                             driveGainFromDecibels (drive) };
        bandPassDesignCache.store (sampleRate, fc, q);
    });
}

void SignalChain::noteCutoffChanges (int numSamples, int highPassRampEnd, int lowPassRampEnd) noexcept
{
    auto& changes = sliceChanges;
    changes.numCutoffs = 0;

    // At a ramp end, force redesigns both filters even when their cutoffs equal the applied ones.
    noteRedesigns (numSamples, svfUpdateCountdown, highPassRampEnd, lowPassRampEnd, [&] (int i, bool rampEnded)
    {
        const auto change = cutoffChangeFor (i, rampedControls.highPassCutoff[(size_t) i],
                                             rampedControls.lowPassCutoff[(size_t) i], rampEnded);

        // An unforced redesign whose cutoffs did not change is left out of the list.
        if (change.highPass || change.lowPass)
            changes.cutoffs[(size_t) changes.numCutoffs++] = change;
    });
}

void SignalChain::finishBlock (const BlockSetup& setup, int numSamples) noexcept
{
    // While the limiter was active, its gains and smoothers were left to the slice loops.
    if (setup.limiterActive)
        return;

    // An inactive limiter restarts at unity gain, and its two smoothers are skipped by the block's
    // length so their ramps still move on with time.
    core.limiterGains.resetToUnity();
    smoothers.limiterOn.skip (numSamples);
    smoothers.releaseCoefficient.skip (numSamples);
}
} // namespace kol::dsp
