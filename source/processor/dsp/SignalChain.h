#pragma once

#include "processor/dsp/BandPassDesign.h"
#include "processor/dsp/ChainParameters.h"
#include "processor/dsp/ChainSmoothers.h"
#include "processor/dsp/OutputLimiter.h"
#include "processor/dsp/PedalFilterBank.h"
#include "processor/dsp/StateVariableFilter.h"
#include "processor/dsp/WetDelayLine.h"

#include <array>

namespace kol::dsp
{
// The pedal's signal chain on up to two channels: input gain, a clean copy, the pedal path (filters
// before or after the pedal, filter bank with drive and band-pass, saturator, delay, polarity), output
// gain, limiter and a dry/wet mix against the raw input. Every parameter change is ramped.
// prepare() may allocate; process() never allocates, locks or throws.
class SignalChain
{
public:
    // The sample rate is already repaired by the caller. Blocks of any length may follow.
    void prepare (const ChainParameters& parameters, double sampleRate);

    // Processes numSamples samples of one or two channels in place and accumulates their peaks.
    // sampleRate is the block's rate (the caller's repaired value).
    void process (float* const* channels, int numChannels, int numSamples, double sampleRate,
                  const ChainParameters& parameters, BlockPeaks& peaks) noexcept;

    // Keeps the slice loops and the saturator on the baseline instruction set until the next prepare(),
    // also where the processor has AVX2 (the results are the same either way).
    void useBaselineInstructions() noexcept { avx2 = false; }

    const ChainSmoothers& getSmoothers() const noexcept { return smoothers; }
    const PedalFilterBank& getPedalFilters() const noexcept { return core.pedalFilters; }
    const LimiterGains& getLimiterGains() const noexcept { return core.limiterGains; }
    int getMaxDelaySamples() const noexcept { return maxDelaySamples; }
    int getDelayCapacity() const noexcept { return core.delay.getCapacity(); }
    bool isDualMonoActive() const noexcept { return dualMonoActive; }

    // Blocks are worked through in slices of at most this many samples.
    static constexpr int sliceSize = 256;

    // Everything the sample loops change. A slice works on a local copy, so that the compiler can keep
    // it in registers, and stores it back at the end.
    struct Core
    {
        PedalFilterBank pedalFilters;
        float driveGain = 1.0f;
        HighPassFilter preHighPass, postHighPass;
        LowPassFilter preLowPass, postLowPass;
        DelayTap delay;
        LimiterGains limiterGains;
    };

    // Steady per-block values of the fast path.
    struct SteadyControls
    {
        float inputGain, outputGain, wet, placement, highPassOn, lowPassOn, amount, polarity, engaged;
        LimiterControls limiter;
    };

    // Per-sample values of the per-sample path, one slice long, and the ramps they are worked out from.
    struct RampedControls
    {
        using Lane = std::array<float, sliceSize>;
        Lane inputGain, outputGain, wet, placement, highPassOn, lowPassOn, amount, polarity, engaged, delay;
        Lane release, blend, enable;
        Lane mix, frequency, drive, highPassCutoff, lowPassCutoff;
    };

    // A redesign of the band-pass (with its drive gain) before a sample of the slice.
    struct BandPassChange
    {
        int sample;
        std::array<float, 6> design;
        float driveGain;
    };

    // New cutoffs of the filters before and after the pedal, before a sample of the slice.
    struct CutoffChange
    {
        int sample;
        bool highPass, lowPass;
        float highPassCutoff, lowPassCutoff;
        StateVariableCoefficients highPassCoefficients, lowPassCoefficients;
    };

    // The changes within one slice of the per-sample path.
    struct SliceChanges
    {
        std::array<BandPassChange, sliceSize> bandPass;
        std::array<CutoffChange, sliceSize> cutoffs;
        int numBandPass = 0, numCutoffs = 0;
    };

    // Working buffers of one slice, both channels interleaved: the sanitised input, the clean signal and
    // the pedal signal. The first two end in a spare frame, for reads of a frame with the next one.
    struct SliceBuffers
    {
        std::array<float, 2 * sliceSize + 2> dry {}, clean {};
        std::array<float, 2 * sliceSize> pedal {};
    };

private:
    struct BlockSetup
    {
        float sampleRate;
        bool stereo;
        bool limiterActive;
    };

    BlockSetup setUpBlock (const ChainParameters& parameters, float sampleRate, bool stereo) noexcept;
    void runFastPath (float* const* channels, int numChannels, int numSamples, const BlockSetup&, BlockPeaks&) noexcept;
    void runPerSamplePath (float* const* channels, int numChannels, int numSamples, const BlockSetup&, BlockPeaks&) noexcept;
    void advanceControls (int numSamples, const BlockSetup&) noexcept;
    void noteBandPassChanges (int numSamples, float sampleRate, int frequencyRampEnd, int driveRampEnd) noexcept;
    void noteCutoffChanges (int numSamples, int highPassRampEnd, int lowPassRampEnd) noexcept;
    void finishBlock (const BlockSetup&, int numSamples) noexcept;
    CutoffChange cutoffChangeFor (int sample, float highPassCutoff, float lowPassCutoff, bool force) noexcept;

    Core core;
    BandPassDesignCache bandPassDesignCache;
    int bandPassCountdown = 0;
    float appliedHighPassCutoff = -1.0f, appliedLowPassCutoff = -1.0f;
    int svfUpdateCountdown = 0;

    WetDelayLine wetDelay;
    int maxDelaySamples = 0;

    ChainSmoothers smoothers;

    float releaseCoefficient = 0.0f;
    int lastLimiterMode = -1;
    bool dualMonoActive = false;
    bool avx2 = false; // the processor runs AVX2: the slice loops and the saturator use it

    RampedControls rampedControls;
    SliceChanges sliceChanges;
    SliceBuffers sliceBuffers;
};
} // namespace kol::dsp
