/*
 * Computes the expected output of the signal chain one sample at a time. The constructor prepares
 * every filter, the delay and all smoothers, and settles each at the given parameters, so the
 * first block starts with no ramps. process() is called once per block with that block's
 * parameters. It first retargets the smoothers and, when nothing is ramping, applies the filter
 * cutoffs and delay once. It then runs each sample through chain() per channel, then limit()
 * across channels, then the dry/wet mix. To match the chain under test, construct with the same
 * parameters and rate, and call process with the same block boundaries.
 */
#pragma once

// A plain, sample-by-sample reading of the signal chain, built from the framework's own filters,
// delay line and smoothers and std::tanh. The optimised chain must give exactly its output.

#include "processor/params/ParameterReading.h"
#include "processor/dsp/BandPassDesign.h"
#include "processor/dsp/ChainParameters.h"
#include "processor/dsp/OutputLimiter.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <limits>

namespace kol::test
{
class ReferenceChain
{
public:
    // The process spec fixes 512 samples and two channels, whatever block size is used later.
    ReferenceChain (const kol::dsp::ChainParameters& p, double sampleRate)
    {
        using Designs = juce::dsp::IIR::ArrayCoefficients<float>;
        fs = sampleRate;
        const auto fsf = (float) fs;

        const juce::dsp::ProcessSpec spec { fs, 512, 2 };
        // Dual mono starts fully in its current mode, with no ramp.
        dualMonoActive = p.channelMode == 1;
        dualMono.reset (fs, (double) 0.023f);
        dualMono.setCurrentAndTargetValue (dualMonoActive ? 1.0f : 0.0f);

        *stages[0] = Designs::makeHighPass (fs, 20.0f, 0.7f);
        *stages[1] = Designs::makeHighPass (fs, 12.0f, 0.707f);
        *stages[2] = std::array<float, 6> { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
        *stages[3] = Designs::makeLowPass (fs, std::min (fsf * 0.49f, 20000.0f), 0.7f);

        // Both channel filters of a stage share one coefficient object. Assigning through stages
        // later changes both channels at once and keeps their filter state.
        for (size_t s = 0; s < 4; ++s)
            for (auto& filter : filters[s])
                filter = juce::dsp::IIR::Filter<float> (stages[s]);

        const auto hpCutoff = kol::params::sanitiseHighPassCutoff (p.highPassHz);
        const auto lpCutoff = kol::params::sanitiseLowPassCutoff (p.lowPassHz, fsf);

        for (auto* f : { &preHighPass, &preLowPass, &postHighPass, &postLowPass })
        {
            f->prepare (spec);
            f->setResonance (0.70710677f);
        }

        preHighPass.setType (juce::dsp::StateVariableTPTFilterType::highpass);
        postHighPass.setType (juce::dsp::StateVariableTPTFilterType::highpass);
        preLowPass.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        postLowPass.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        // Forcing applies the first cutoffs to both the pre and post filters.
        setCutoffs (hpCutoff, lpCutoff, true);

        settle (highPassCutoff, 0.02, hpCutoff);
        settle (lowPassCutoff, 0.02, lpCutoff);
        settle (highPassOn, 0.04, kol::params::highPassIsOn (p.highPassHz) ? 1.0f : 0.0f);
        settle (lowPassOn, 0.02, kol::params::lowPassIsOn (p.lowPassHz) ? 1.0f : 0.0f);
        settle (placement, 0.02, p.filterPlacement == 1 ? 1.0f : 0.0f);
        settle (drive, (double) 0.02f, p.driveDb);
        // Converts dB to a linear gain; for example, 6 dB gives 10^0.3 ≈ 1.995.
        driveGain = std::pow (10.0f, p.driveDb * 0.05f);
        settle (frequency, (double) 0.02f, p.frequencyHz);
        settle (amount, (double) 0.02f, p.amount);
        settle (inputGain, (double) 0.02f, std::pow (10.0f, p.inputGainDb * 0.05f));
        settle (outputGain, (double) 0.02f, std::pow (10.0f, p.outputGainDb * 0.05f));
        // lastMode records the limiter mode, so process() recomputes the release coefficient only
        // when the mode changes.
        release = kol::dsp::limiterReleaseCoefficient (p.limiterMode, fsf);
        settle (limiterOn, (double) 0.023f, p.limiterMode != 0 ? 1.0f : 0.0f);
        settle (releaseSmoother, (double) 0.023f, release);
        lastMode = p.limiterMode;
        settle (mix, (double) 0.02f, p.mixPercent / 100.0f);
        settle (engaged, (double) 0.02f, p.bypassOn ? 0.0f : 1.0f);
        settle (polarity, (double) 0.05f, p.phaseFlipped ? -1.0f : 1.0f);

        // The longest delay is 6 ms, rounded up; at 44.1 kHz, 264.6 becomes 265 samples. The delay
        // line gets 8 samples more.
        maxDelay = (int) std::ceil (fsf * 0.006f);
        delay.setMaximumDelayInSamples (maxDelay + 8);
        delay.prepare (spec);
        // The delay is in samples, clamped to the line's range; for example, 2 ms at 44.1 kHz is
        // 88.2 samples.
        settle (delaySmoother, (double) 0.023f, std::clamp (p.delayMs * 0.001f * fsf, 0.0f, (float) maxDelay));
    }

    void process (juce::AudioBuffer<float>& buffer, const kol::dsp::ChainParameters& p)
    {
        const auto fsf = (float) fs;
        // Channels beyond the first two are left untouched.
        const auto numChannels = std::min (2, buffer.getNumChannels());
        const auto stereo = numChannels == 2;

        // Block setup.
        engaged.setTargetValue (p.bypassOn ? 0.0f : 1.0f);
        inputGain.setTargetValue (std::pow (10.0f, p.inputGainDb * 0.05f));
        outputGain.setTargetValue (std::pow (10.0f, p.outputGainDb * 0.05f));
        mix.setTargetValue (p.mixPercent / 100.0f);
        limiterOn.setTargetValue (p.limiterMode != 0 ? 1.0f : 0.0f);

        if (p.limiterMode != lastMode)
        {
            lastMode = p.limiterMode;
            release = kol::dsp::limiterReleaseCoefficient (p.limiterMode, fsf);
            releaseSmoother.setTargetValue (release);
        }

        const auto dual = stereo && p.channelMode == 1;

        // Keeps limiter gain continuous across a mode switch. Entering dual mono, both channel
        // gains start from the linked gain. Leaving it, the linked gain starts from the smaller of
        // the two channel gains, which is the one with more reduction.
        if (stereo && dual != dualMonoActive)
        {
            if (dual)
                gains[0] = gains[1] = gains[2];
            else
                gains[2] = std::min (gains[0], gains[1]);

            dualMonoActive = dual;
        }

        // With a mono buffer, dual mono drops to 0 at once. blend is fixed at 1 for mono anyway.
        if (stereo)
            dualMono.setTargetValue (dual ? 1.0f : 0.0f);
        else
            dualMono.setCurrentAndTargetValue (0.0f);

        // A new drive or frequency target zeroes the countdown, so the first ramping sample
        // redesigns the band-pass.
        if (p.driveDb != drive.getTargetValue() || p.frequencyHz != frequency.getTargetValue())
            bandPassCountdown = 0;

        drive.setTargetValue (p.driveDb);
        frequency.setTargetValue (p.frequencyHz);
        amount.setTargetValue (p.amount);

        // When both are steady, the band-pass is redesigned at most once per block, and only if
        // the rate, centre frequency or Q differs from the cache.
        if (! drive.isSmoothing() && ! frequency.isSmoothing())
        {
            const auto q = kol::dsp::bandPassQForDrive (drive.getCurrentValue());
            const auto fc = std::clamp (frequency.getCurrentValue(), 30.0f, 5000.0f);

            if (cache[0] != fsf || cache[1] != fc || cache[2] != q)
                designBandPass (fsf, fc, q);
        }

        placement.setTargetValue (p.filterPlacement == 1 ? 1.0f : 0.0f);
        polarity.setTargetValue (p.phaseFlipped ? -1.0f : 1.0f);

        // A cutoff is retargeted only while its filter is on, so an off filter keeps its last
        // cutoff. A changed cutoff zeroes svfCountdown, so the next ramping sample applies it.
        if (kol::params::highPassIsOn (p.highPassHz))
        {
            const auto c = kol::params::sanitiseHighPassCutoff (p.highPassHz);
            svfCountdown = c != highPassCutoff.getTargetValue() ? 0 : svfCountdown;
            highPassCutoff.setTargetValue (c);
        }

        if (kol::params::lowPassIsOn (p.lowPassHz))
        {
            const auto c = kol::params::sanitiseLowPassCutoff (p.lowPassHz, fsf);
            svfCountdown = c != lowPassCutoff.getTargetValue() ? 0 : svfCountdown;
            lowPassCutoff.setTargetValue (c);
        }

        highPassOn.setTargetValue (kol::params::highPassIsOn (p.highPassHz) ? 1.0f : 0.0f);
        lowPassOn.setTargetValue (kol::params::lowPassIsOn (p.lowPassHz) ? 1.0f : 0.0f);
        delaySmoother.setTargetValue (std::clamp (fsf * (p.delayMs * 0.001f), 0.0f, (float) maxDelay));
        // The limiter keeps running while either its current or its target enable is above 1e-6,
        // which covers the whole fade-out.
        const auto limiterActive = limiterOn.getCurrentValue() > 1.0e-6f || limiterOn.getTargetValue() > 1.0e-6f;

        // If any of the 17 smoothers ramps, every smoother is advanced on every sample of this
        // block. Otherwise all per-sample values are the constant current values.
        const auto ramping = std::any_of (allSmoothers.begin(), allSmoothers.end(),
                                          [] (auto* s) { return s->isSmoothing(); });

        if (! ramping)
        {
            setCutoffs (highPassCutoff.getCurrentValue(), lowPassCutoff.getCurrentValue(), false);
            delay.setDelay (std::clamp (delaySmoother.getCurrentValue(), 0.0f, (float) maxDelay));
        }

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            Controls k;

            if (ramping)
            {
                k.gIn = inputGain.getNextValue();
                k.gOut = outputGain.getNextValue();
                const auto m = mix.getNextValue();
                k.engaged = engaged.getNextValue();
                k.placement = placement.getNextValue();
                k.polarity = polarity.getNextValue();
                const auto d = delaySmoother.getNextValue();
                k.amount = amount.getNextValue();
                k.blend = stereo ? std::clamp (dualMono.getNextValue(), 0.0f, 1.0f) : 1.0f;
                k.enable = limiterOn.getNextValue();
                k.release = releaseSmoother.getNextValue();

                const auto frequencyWasRamping = frequency.isSmoothing();
                const auto f = frequency.getNextValue();
                const auto driveWasRamping = drive.isSmoothing();
                const auto dr = drive.getNextValue();

                // The band-pass is redesigned on the first sample, then every 32 samples (31
                // decrements in between). It is also redesigned on the sample where a drive or
                // frequency ramp ends, so the final values are always applied.
                if (bandPassCountdown <= 0 || (frequencyWasRamping && ! frequency.isSmoothing())
                    || (driveWasRamping && ! drive.isSmoothing()))
                {
                    designBandPass (fsf, std::clamp (f, 30.0f, 5000.0f), kol::dsp::bandPassQForDrive (dr));
                    // A drive at or below -100 dB silences the band-pass path.
                    driveGain = dr > -100.0f ? std::pow (10.0f, dr / 20.0f) : 0.0f;
                    bandPassCountdown = 31;
                }
                else
                {
                    --bandPassCountdown;
                }

                // Multiplying by engaged means that bypassing fades the wet share to zero, leaving
                // only the dry input.
                k.wet = std::clamp (m * k.engaged, 0.0f, 1.0f);

                const auto hpWasRamping = highPassCutoff.isSmoothing();
                const auto hp = highPassCutoff.getNextValue();
                const auto lpWasRamping = lowPassCutoff.isSmoothing();
                const auto lp = lowPassCutoff.getNextValue();
                k.hpOn = highPassOn.getNextValue();
                k.lpOn = lowPassOn.getNextValue();
                // When a cutoff ramp finishes on this sample, setCutoffs runs forced, outside the
                // 32-sample cadence.
                const auto ended = (hpWasRamping && ! highPassCutoff.isSmoothing()) || (lpWasRamping && ! lowPassCutoff.isSmoothing());

                if (svfCountdown <= 0 || ended)
                {
                    setCutoffs (hp, lp, ended);
                    svfCountdown = 31;
                }
                else
                {
                    --svfCountdown;
                }

                // A non-finite delay falls back to 0 samples.
                delay.setDelay (std::clamp (std::isfinite (d) ? d : 0.0f, 0.0f, (float) maxDelay));
            }
            else
            {
                k.gIn = inputGain.getCurrentValue();
                k.gOut = outputGain.getCurrentValue();
                k.engaged = engaged.getCurrentValue();
                k.wet = std::clamp (mix.getCurrentValue() * k.engaged, 0.0f, 1.0f);
                k.placement = placement.getCurrentValue();
                k.polarity = polarity.getCurrentValue();
                k.amount = amount.getCurrentValue();
                k.blend = stereo ? std::clamp (dualMono.getCurrentValue(), 0.0f, 1.0f) : 1.0f;
                k.enable = limiterOn.getCurrentValue();
                k.release = releaseSmoother.getCurrentValue();
                k.hpOn = highPassOn.getCurrentValue();
                k.lpOn = lowPassOn.getCurrentValue();
            }

            // Zeroed so that, with a mono buffer, limit() reads 0 for channel 1.
            float x[2] {}, y[2] {};

            for (int c = 0; c < numChannels; ++c)
            {
                x[c] = buffer.getSample (c, i);
                // Non-finite input becomes 0 for both the chain and the dry part of the mix.
                x[c] = std::isfinite (x[c]) ? x[c] : 0.0f;
                y[c] = chain (c, x[c], k);
            }

            if (limiterActive)
                limit (y, stereo, k);

            // Crossfades dry and wet; for example, with wet 0.25 the output is 0.75·x + 0.25·y.
            for (int c = 0; c < numChannels; ++c)
                buffer.setSample (c, i, x[c] * (1.0f - k.wet) + y[c] * k.wet);
        }

        // With the limiter fully off, the gains return to unity, so a later enable starts with no
        // reduction. The two limiter smoothers are moved on by the block's length.
        if (! limiterActive)
        {
            gains = { 1.0f, 1.0f, 1.0f };
            limiterOn.skip (buffer.getNumSamples());
            releaseSmoother.skip (buffer.getNumSamples());
        }
    }

private:
    // A linear ramp that, like the framework's current one, ignores a target approximately equal to the
    // one it has: no further apart than the smallest normal float or float epsilon times the larger size.
    struct Smoother : juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>
    {
        // Ignores a target that is approximately equal to the current one, so no ramp restarts.
        // For example, with the old target 1.0, a new target of 1.0 + 1e-8 is within epsilon × 1
        // and is dropped. A non-finite difference always passes through to the base class.
        void setTargetValue (float value)
        {
            const auto old = getTargetValue();
            const auto apart = std::abs (value - old);

            if (std::isfinite (apart) && (apart <= std::numeric_limits<float>::min()
                                          || apart <= std::numeric_limits<float>::epsilon() * std::max (std::abs (value), std::abs (old))))
                return;

            SmoothedValue::setTargetValue (value);
        }
    };

    // One sample's control values, shared by chain() for both channels and by limit().
    struct Controls
    {
        float gIn, gOut, wet, engaged, placement, polarity, amount, blend, enable, release, hpOn, lpOn;
    };

    // Sets the ramp length in seconds at the current rate, and jumps straight to the value.
    void settle (Smoother& s, double seconds, float value)
    {
        s.reset (fs, seconds);
        s.setCurrentAndTargetValue (value);
    }

    // Writes into the shared band-pass coefficients, so both channels change together. The cache
    // lets process() skip redesigns that would give the same result.
    void designBandPass (float fsf, float fc, float q)
    {
        *stages[2] = juce::dsp::IIR::ArrayCoefficients<float>::makeBandPass ((double) fsf, fc, q);
        cache = { fsf, fc, q };
    }

    // Without force, a filter's cutoff is set only when it differs from the last one applied.
    void setCutoffs (float hp, float lp, bool force)
    {
        if (force || hp != appliedHp)
        {
            preHighPass.setCutoffFrequency (hp);
            postHighPass.setCutoffFrequency (hp);
            appliedHp = hp;
        }

        if (force || lp != appliedLp)
        {
            preLowPass.setCutoffFrequency (lp);
            postLowPass.setCutoffFrequency (lp);
            appliedLp = lp;
        }
    }

    // Runs high-pass then low-pass in series, each crossfaded against its input by its on value,
    // then crossfades the pair's result with v by weight. For example, with hpOn 0, lpOn 1 and
    // weight 1 the result is the low-passed v. Both filters always process, so their state stays
    // current.
    float filterPair (juce::dsp::StateVariableTPTFilter<float>& hpFilter, juce::dsp::StateVariableTPTFilter<float>& lpFilter,
                      int c, float v, const Controls& k, float weight)
    {
        const auto hp = hpFilter.processSample (c, v);
        const auto a = v + (hp - v) * k.hpOn;
        const auto lp = lpFilter.processSample (c, a);
        return v + ((lp - a) * k.lpOn + a - v) * weight;
    }

    // The pre filters use weight 1 - placement and the post filters use weight placement. A pair
    // whose weight is at most 1e-6 is skipped, and its filters do not advance on that sample. The
    // delayed path, signed by polarity, is added to the gained input s rather than replacing it.
    float chain (int c, float x, const Controls& k)
    {
        const auto s = x * k.gIn;
        auto v = s;

        if (1.0f - k.placement > 1.0e-6f)
            v = filterPair (preHighPass, preLowPass, c, v, k, 1.0f - k.placement);

        v = filters[0][(size_t) c].processSample (v);
        v = v * driveGain;
        v = filters[1][(size_t) c].processSample (v);
        v = filters[2][(size_t) c].processSample (v);
        v = filters[3][(size_t) c].processSample (v);

        if (k.engaged > 1.0e-6f)
            v = std::tanh (v);

        if (k.placement > 1.0e-6f)
            v = filterPair (postHighPass, postLowPass, c, v, k, k.placement);

        delay.pushSample (c, v);
        const auto p = delay.popSample (c) * k.polarity;
        const auto y = s + k.amount * p;
        return y * k.gOut;
    }

    static float target (float x)
    {
        // Gives the gain that brings |x| down to the threshold; for example, |x| at twice the
        // threshold gives 0.5.
        return std::abs (x) > kol::dsp::limiterThreshold ? kol::dsp::limiterThreshold / std::abs (x) : 1.0f;
    }

    // Attack is instant when the target gain is lower. Release is one-pole; for example, g 0.5, t
    // 1 and r 0.9 give 0.1 + 0.45 = 0.55.
    static float step (float g, float t, float r) { return g > t ? t : (1.0f - r) * t + g * r; }
    static float clip (float v) { return std::clamp (v, -kol::dsp::limiterCeiling, kol::dsp::limiterCeiling); }

    // Mono uses gains[0] only. Stereo tracks gains for the left channel, the right channel and a
    // linked gain driven by the louder channel. blend fades from linked (0) to per-channel (1),
    // and enable fades from unlimited to limited.
    void limit (float (&y)[2], bool stereo, const Controls& k)
    {
        if (! stereo)
        {
            gains[0] = step (gains[0], target (y[0]), k.release);
            y[0] = (clip (y[0] * gains[0]) - y[0]) * k.enable + y[0];
            return;
        }

        const auto L = y[0], R = y[1];
        gains[0] = step (gains[0], target (L), k.release);
        gains[1] = step (gains[1], target (R), k.release);
        gains[2] = step (gains[2], std::abs (L) > std::abs (R) ? target (L) : target (R), k.release);
        y[0] = ((clip (L * gains[2]) * (1.0f - k.blend) + clip (L * gains[0]) * k.blend) - L) * k.enable + L;
        y[1] = ((clip (R * gains[2]) * (1.0f - k.blend) + clip (R * gains[1]) * k.blend) - R) * k.enable + R;
    }

    double fs = 44100.0;
    std::array<juce::dsp::IIR::Coefficients<float>::Ptr, 4> stages {
        new juce::dsp::IIR::Coefficients<float>(), new juce::dsp::IIR::Coefficients<float>(),
        new juce::dsp::IIR::Coefficients<float>(), new juce::dsp::IIR::Coefficients<float>()
    };
    // Indexed as filters[stage][channel].
    std::array<std::array<juce::dsp::IIR::Filter<float>, 2>, 4> filters;
    juce::dsp::StateVariableTPTFilter<float> preHighPass, preLowPass, postHighPass, postLowPass;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delay;
    int maxDelay = 0;

    Smoother highPassCutoff, lowPassCutoff, highPassOn, lowPassOn, placement, drive, frequency, amount, inputGain,
        outputGain, mix, engaged, limiterOn, releaseSmoother, dualMono, delaySmoother, polarity;
    // Must list every smoother, or a ramp in an unlisted one would not switch process() into
    // per-sample updates.
    const std::array<Smoother*, 17> allSmoothers { &highPassCutoff, &lowPassCutoff, &highPassOn, &lowPassOn, &placement,
                                                   &drive, &frequency, &amount, &inputGain, &outputGain, &mix, &engaged,
                                                   &limiterOn, &releaseSmoother, &dualMono, &delaySmoother, &polarity };

    // Negative entries never match a real design, so the first steady block always designs the
    // band-pass.
    std::array<float, 3> cache { -1.0f, -1.0f, -1.0f };
    // A negative applied cutoff never equals a sanitised one, so the first unforced setCutoffs
    // applies both.
    float driveGain = 1.0f, release = 0.0f, appliedHp = -1.0f, appliedLp = -1.0f;
    int bandPassCountdown = 0, svfCountdown = 0, lastMode = -1;
    bool dualMonoActive = false;
    std::array<float, 3> gains { 1.0f, 1.0f, 1.0f }; // left, right, linked
};
} // namespace kol::test
