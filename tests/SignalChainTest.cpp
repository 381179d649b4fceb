/*
 * Checks the processor's signal chain against a plain reference reading of it, bit for bit, over
 * steady settings, parameter changes between blocks of uneven size, and both instruction sets. It
 * also checks edge cases: bypass, non-finite and overflowing samples, oversized blocks, extra
 * channels, unprepared and state-loading processors, repaired preparation arguments, ramp lengths,
 * filter designs, limiter handover, slot seeding and very high cutoffs. The helpers work together:
 * a Settings list is applied to a KolAudioProcessor, which is then prepared. parametersOf reads
 * back the values the processor holds, so the ReferenceChain is fed the same numbers. Most tests
 * process makeSignal buffers in blocks and compare the results with bitIdentical.
 */
#include "processor/params/ParameterReading.h"
#include "processor/dsp/BandPassDesign.h"
#include "processor/dsp/OutputLimiter.h"
#include "processor/dsp/PedalFilterBank.h"
#include "processor/dsp/Saturator.h"
#include "support/AudioEngineTestSupport.h"
#include "support/ReferenceChain.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kol::test;

namespace
{
// One named case: the channel count to prepare with and the parameter id and plain value pairs to
// set; an empty list keeps every parameter at its default.
struct Settings
{
    const char* name;
    int numChannels;
    std::vector<std::pair<const char*, float>> values;
};

// Sets the pairs in list order, so a repeated id ends on its last value. Called before
// preparation, the values become the prepared state; called while running, they start ramps, as
// the bypass test relies on.
void applySettings (KolAudioProcessor& processor, const Settings& settings)
{
    for (const auto& [id, value] : settings.values)
        setPlainValue (processor, id, value);
}

// Every case once with the instructions the processor offers and, where those include AVX2, once more
// on the baseline instruction set: (case, baseline).
template <typename Case>
std::vector<std::pair<Case, bool>> withEachInstructionSet (const std::vector<Case>& cases)
{
    std::vector<std::pair<Case, bool>> runs;

    for (const auto& c : cases)
    {
        // Each case first runs with the default instruction set (false). A baseline run (true) is
        // added only when wideSaturatorSupported() reports true, so three cases give six runs or
        // three.
        runs.emplace_back (c, false);

        if (kol::dsp::wideSaturatorSupported())
            runs.emplace_back (c, true);
    }

    return runs;
}

// Reads back the processor's own plain values rather than the ones the test asked for, so the
// reference sees exactly what the chain sees. Switches are on above 0.5, and the choice parameters
// are truncated to int by the casts.
kol::dsp::ChainParameters parametersOf (KolAudioProcessor& processor)
{
    kol::dsp::ChainParameters p;
    p.bypassOn = plainValue (processor, "bypassOn") > 0.5f;
    p.inputGainDb = plainValue (processor, "inputGain");
    p.outputGainDb = plainValue (processor, "outputGain");
    p.driveDb = plainValue (processor, "kolDriveDb");
    p.frequencyHz = plainValue (processor, "kolFreq");
    p.amount = plainValue (processor, "kolAmount");
    p.limiterMode = (int) plainValue (processor, "limiterButton");
    p.channelMode = (int) plainValue (processor, "channelMode");
    p.filterPlacement = (int) plainValue (processor, "filterButton");
    p.highPassHz = plainValue (processor, "hpfHz");
    p.lowPassHz = plainValue (processor, "lpfHz");
    p.phaseFlipped = plainValue (processor, "wetPolarity") > 0.5f;
    p.delayMs = plainValue (processor, "msDelayForPhase");
    p.mixPercent = plainValue (processor, "globalMix");
    return p;
}
} // namespace

//==============================================================================
TEST (SignalChain, SteadySettingsGiveExactlyThePlainReadingOfTheChain)
{
    // Defaults in both widths, a busy post-filter setup, pre filters with dual mono, a loud mono
    // case, and bypass with 30 dB gains that would show if they leaked through.
    const std::vector<Settings> cases {
        { "defaults stereo", 2, {} },
        { "defaults mono", 1, {} },
        { "post filters, safe limiter, delay, flip", 2,
          { { "filterButton", 1 }, { "hpfHz", 120 }, { "lpfHz", 8000 }, { "limiterButton", 1 },
            { "msDelayForPhase", 1.37f }, { "wetPolarity", 1 }, { "kolDriveDb", 30 }, { "kolFreq", 300 },
            { "kolAmount", 0.8f }, { "inputGain", 6 }, { "outputGain", -3 }, { "globalMix", 70 } } },
        { "pre filters, aggro, dual mono", 2,
          { { "hpfHz", 40 }, { "lpfHz", 12000 }, { "limiterButton", 2 }, { "channelMode", 1 },
            { "inputGain", 12 }, { "kolDriveDb", 6 }, { "kolFreq", 4000 }, { "msDelayForPhase", 6 } } },
        { "mono aggro with filters", 1,
          { { "hpfHz", 300 }, { "limiterButton", 2 }, { "inputGain", 20 }, { "kolAmount", 1 } } },
        { "bypassed", 2, { { "bypassOn", 1 }, { "inputGain", 30 }, { "outputGain", 30 } } },
    };

    for (const auto& [settings, baseline] : withEachInstructionSet (cases))
    {
        SCOPED_TRACE (juce::String (settings.name) + (baseline ? ", baseline instructions" : ""));
        KolAudioProcessor processor;
        applySettings (processor, settings);
        // The settings are applied before preparation, so the chain starts settled on them and no
        // ramp runs; one parameter set then describes the whole signal for the reference.
        prepareProcessor (processor, settings.numChannels, 44100.0, 512);

        // Switched on the prepared chain before any block is processed, so the whole signal takes
        // the baseline path.
        if (baseline)
            Access::chain (processor).useBaselineInstructions();

        auto input = makeSignal (settings.numChannels, 4096, 1.2f);
        auto processed = input;
        // 4096 samples in 512-sample blocks make eight full blocks.
        processInBlocks (processor, processed, 512);

        // Read after processing; with steady settings this matches the prepared values.
        const auto parameters = parametersOf (processor);
        ReferenceChain reference (parameters, 44100.0);
        auto expected = input;

        // The reference gets the same 512-sample block boundaries as the processor, eight blocks
        // with none partial.
        for (int start = 0; start < expected.getNumSamples(); start += 512)
        {
            // This JUCE constructor refers to expected's channel data from start onward without
            // copying, so the reference writes straight into expected.
            juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), expected.getNumChannels(), start, 512);
            reference.process (block, parameters);
        }

        EXPECT_TRUE (bitIdentical (processed, expected));
    }
}

TEST (SignalChain, RampsAndRedesignsGiveExactlyThePlainReadingOfTheChain)
{
    // Changes between blocks of uneven sizes: every ramp, the redesigns every 32 samples and at the end
    // of a ramp, filters switched on and off, the limiter handing over between linked and per channel.
    const std::vector<std::vector<std::pair<const char*, float>>> changes {
        {},
        { { "kolDriveDb", 30 }, { "kolFreq", 250 }, { "hpfHz", 150 }, { "limiterButton", 1 }, { "inputGain", 12 } },
        { { "lpfHz", 6000 }, { "filterButton", 1 }, { "msDelayForPhase", 2.5f }, { "wetPolarity", 1 } },
        { { "channelMode", 1 }, { "limiterButton", 2 }, { "kolAmount", 0.9f }, { "hpfHz", 0 } },
        { { "bypassOn", 1 }, { "globalMix", 60 }, { "lpfHz", 20001 }, { "kolFreq", 4000 } },
        { { "bypassOn", 0 }, { "channelMode", 0 }, { "limiterButton", 0 }, { "filterButton", 0 }, { "outputGain", -6 } },
        { { "msDelayForPhase", 0.37f }, { "kolDriveDb", 6 }, { "hpfHz", 900 }, { "lpfHz", 1200 } },
    };
    // The sizes cycle by block % 6 and sum to 850. Each change covers 6700 samples: seven cycles
    // make 5950, and 256, 100, 7, 256 and 31 bring that to 6650. The next 200 is then cut by
    // std::min to 50. block keeps counting across changes, so each change starts at a different
    // point in the cycle.
    const int blockSizes[] { 256, 100, 7, 256, 31, 200 };

    // Runs stereo, then mono, each doubled with baseline instructions when available.
    for (const auto& [numChannels, baseline] : withEachInstructionSet (std::vector<int> { 2, 1 }))
    {
        SCOPED_TRACE (juce::String (numChannels) + (baseline ? " channels, baseline instructions" : " channels"));
        KolAudioProcessor processor;
        // 256 is the largest size in blockSizes, so no block exceeds the prepared size.
        prepareProcessor (processor, numChannels, 48000.0, 256);

        if (baseline)
            Access::chain (processor).useBaselineInstructions();

        // Built from the freshly prepared defaults, so the reference starts from the same settled
        // state as the chain.
        ReferenceChain reference (parametersOf (processor), 48000.0);

        // Seven changes of 6700 samples use 46900 of the 48000 samples; the last 1100 stay as
        // input in both buffers and still compare equal.
        auto input = makeSignal (numChannels, 48000, 1.1f, 9);
        auto processed = input;
        auto expected = input;
        juce::MidiBuffer midi;
        int start = 0, block = 0;

        for (const auto& change : changes)
        {
            for (const auto& [id, value] : change)
                setPlainValue (processor, id, value);

            // Read after the new values are set, so the reference ramps towards the same targets
            // as the processor.
            const auto parameters = parametersOf (processor);

            // About 140 ms per change: every ramp runs out.
            for (const auto end = start + 6700; start < end; ++block)
            {
                // Cuts the block so that it stops exactly at the change boundary.
                const auto size = std::min (blockSizes[block % 6], end - start);
                juce::AudioBuffer<float> a (processed.getArrayOfWritePointers(), numChannels, start, size);
                juce::AudioBuffer<float> b (expected.getArrayOfWritePointers(), numChannels, start, size);
                // Each block is a view into processed; midi stays empty throughout.
                processor.processBlock (a, midi);
                reference.process (b, parameters);
                start += size;
            }
        }

        EXPECT_TRUE (bitIdentical (processed, expected));
    }
}

TEST (SignalChain, BypassOrZeroMixGivesTheInputBitForBit)
{
    // Each setting that should pass audio untouched is paired with a 30 dB gain that would show in
    // the output if it leaked through.
    for (const auto& settings : std::vector<Settings> { { "mix 0", 2, { { "globalMix", 0 }, { "inputGain", 30 } } },
                                                        { "bypass", 2, { { "bypassOn", 1 }, { "outputGain", 30 } } } })
    {
        SCOPED_TRACE (settings.name);
        KolAudioProcessor processor;
        prepareProcessor (processor, 2, 48000.0, 256);

        // Switched on while running: the change fades over 20 ms, then the input passes untouched.
        applySettings (processor, settings);
        // 2048 samples at 48 kHz are about 42.7 ms, more than the 20 ms fade, so the fade is over
        // before the compared signal starts.
        auto fade = makeSignal (2, 2048, 0.8f, 3);
        processInBlocks (processor, fade, 256);

        // Kept const, so the comparison is against the untouched input.
        const auto input = makeSignal (2, 4096, 0.8f, 4);
        auto processed = input;
        processInBlocks (processor, processed, 256);
        EXPECT_TRUE (bitIdentical (processed, input));
    }
}

TEST (SignalChain, ANonFiniteInputSampleIsProcessedAsZero)
{
    for (const auto mix : { 0.0f, 100.0f })
    {
        SCOPED_TRACE (mix);
        // Two processors prepared identically; one gets non-finite samples and the other gets
        // zeros at the same positions.
        KolAudioProcessor withNaN, withZero;

        for (auto* p : { &withNaN, &withZero })
        {
            // Mix is set before preparation, so no mix ramp runs.
            setPlainValue (*p, "globalMix", mix);
            prepareProcessor (*p, 2, 44100.0, 128);
        }

        auto a = makeSignal (2, 512);
        auto b = a;
        // With 128-sample blocks, the NaN falls in the first block on channel 0 and the infinity
        // in the second block on channel 1.
        a.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        a.setSample (1, 200, std::numeric_limits<float>::infinity());
        b.setSample (0, 100, 0.0f);
        b.setSample (1, 200, 0.0f);

        processInBlocks (withNaN, a, 128);
        processInBlocks (withZero, b, 128);

        // Whole-buffer equality means that no filter, delay or limiter state carried the
        // non-finite values into later samples.
        EXPECT_TRUE (bitIdentical (a, b));

        // At mix 0 the output is the dry signal, so this shows the zero reaches the output and not
        // only the chain's state.
        if (mix == 0.0f)
        {
            EXPECT_EQ (a.getSample (0, 100), 0.0f);
        }
    }
}

TEST (SignalChain, PeaksLeaveOutSamplesThatOverflowToInfinity)
{
    // The largest float, lifted by 12 dB of input gain, is infinite from the input gain on (and so is
    // that output sample; the filters' NaN follows). The peaks are those of the finite samples, input
    // and output. Mono and stereo, on the fast and the per-sample path.
    struct Case
    {
        const char* name;
        int numChannels;
        // Drive in decibels, assigned to parameters after prepare, so the chain takes it as a
        // change; the case named for ramping uses 30.
        float drive;
    };

    const std::vector<Case> cases { { "stereo", 2, 18.0f }, { "mono", 1, 18.0f }, { "stereo, drive ramping", 2, 30.0f } };

    for (const auto& [c, baseline] : withEachInstructionSet (cases))
    {
        SCOPED_TRACE (juce::String (c.name) + (baseline ? ", baseline instructions" : ""));
        kol::dsp::ChainParameters parameters;
        // Set before prepare, so the input gain does not ramp; 12 dB is a factor of about 3.98.
        parameters.inputGainDb = 12.0f;

        kol::dsp::SignalChain chain;
        chain.prepare (parameters, 48000.0);

        if (baseline)
            chain.useBaselineInstructions();

        parameters.driveDb = c.drive;
        auto buffer = makeSignal (c.numChannels, 300, 0.25f);
        // The largest float times about 3.98 overflows to infinity.
        buffer.setSample (0, 100, std::numeric_limits<float>::max());
        const auto input = buffer;

        kol::dsp::BlockPeaks peaks;
        chain.process (buffer.getArrayOfWritePointers(), c.numChannels, buffer.getNumSamples(), 48000.0, parameters, peaks);

        // The gained input is recomputed with the same conversion the parameters use, so finite
        // peaks can be compared exactly.
        const auto gain = kol::params::decibelsToGainFactor (parameters.inputGainDb);
        float inputPeak = 0.0f, outputPeaks[2] {};
        int nonFiniteOutputs = 0;

        for (int ch = 0; ch < c.numChannels; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // In mono only outputPeaks[0] is filled; outputPeaks[1] stays 0, so the right peak
                // must read 0.
                const auto in = std::abs (input.getSample (ch, i) * gain);
                const auto out = std::abs (buffer.getSample (ch, i));
                // Non-finite values are skipped, leaving the peaks of the finite samples only.
                inputPeak = std::isfinite (in) ? std::max (inputPeak, in) : inputPeak;
                outputPeaks[ch] = std::isfinite (out) ? std::max (outputPeaks[ch], out) : outputPeaks[ch];
                nonFiniteOutputs += std::isfinite (out) ? 0 : 1;
            }

        // Proves that the overflow actually reached the output, so the exclusion was exercised.
        EXPECT_GT (nonFiniteOutputs, 0);
        // Guards against a peak that passes only because it is zero.
        EXPECT_GT (inputPeak, 0.5f);
        EXPECT_EQ (peaks.input, inputPeak);
        EXPECT_EQ (peaks.outputLeft, outputPeaks[0]);
        EXPECT_EQ (peaks.outputRight, outputPeaks[1]);
    }
}

TEST (SignalChain, ALargeBlockIsProcessedAsPreparedSizeChunks)
{
    KolAudioProcessor whole, chunked;

    for (auto* p : { &whole, &chunked })
    {
        // The limiter is set before preparation; drive and frequency are set after it, so their
        // ramps run across all chunks.
        setPlainValue (*p, "limiterButton", 1);
        prepareProcessor (*p, 2, 44100.0, 256);
        // A ramp running across the chunks.
        setPlainValue (*p, "kolDriveDb", 33);
        setPlainValue (*p, "kolFreq", 200);
    }

    auto a = makeSignal (2, 1000, 1.5f);
    auto b = a;
    // One 1000-sample block, larger than the prepared 256; it should give the same result as the
    // four explicit chunks.
    processInBlocks (whole, a, 1000);
    processInBlocks (chunked, b, 256); // 256, 256, 256, 232

    EXPECT_TRUE (bitIdentical (a, b));
    // Meters and peak are compared exactly as well, so metering must accumulate over chunks as it
    // does over separate blocks.
    EXPECT_EQ (whole.getInputMeterLevel(), chunked.getInputMeterLevel());
    EXPECT_EQ (whole.getOutputMeterLevel(), chunked.getOutputMeterLevel());
    EXPECT_EQ (Access::outputPeakLevel (whole), Access::outputPeakLevel (chunked));
}

TEST (SignalChain, ChannelsPastTheSecondAreLeftAlone)
{
    KolAudioProcessor processor;
    prepareProcessor (processor, 2, 44100.0, 512);

    // Three channels, while the processor is prepared for two.
    const auto input = makeSignal (3, 512);
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // The third channel must be unchanged byte for byte. Channel 0 must differ, which shows the
    // block was processed at all at default settings.
    EXPECT_EQ (0, std::memcmp (buffer.getReadPointer (2), input.getReadPointer (2), sizeof (float) * 512));
    EXPECT_NE (0, std::memcmp (buffer.getReadPointer (0), input.getReadPointer (0), sizeof (float) * 512));
}

TEST (SignalChain, UnpreparedOrReleasedProcessorOutputsSilenceAndLeavesTheMeters)
{
    KolAudioProcessor processor;
    juce::MidiBuffer midi;

    auto buffer = makeSignal (2, 256);
    // Before any preparation the output is silence; getMagnitude (0, 256) spans every channel.
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);

    prepareProcessor (processor, 2, 44100.0, 256);
    processor.releaseResources();
    // Taken after release, so a later block must not update the timestamp.
    const auto stamp = Access::lastAudioBlockTime (processor);

    buffer = makeSignal (2, 256);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    EXPECT_EQ (processor.getInputMeterLevel(), 0.0f);
    EXPECT_EQ (Access::lastAudioBlockTime (processor), stamp);
}

TEST (SignalChain, StateLoadPassesAudioThroughAndStillMovesTheMeters)
{
    KolAudioProcessor processor;
    prepareProcessor (processor, 2, 44100.0, 512);
    // Puts the processor into its first-state-load phase.
    Access::firstStateLoadFlag (processor) = true;

    auto input = makeSignal (2, 512, 0.5f);
    // The NaN is expected back as zero, so non-finite cleanup runs even while audio passes
    // through.
    input.setSample (1, 7, std::numeric_limits<float>::quiet_NaN());
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    input.setSample (1, 7, 0.0f);
    EXPECT_TRUE (bitIdentical (buffer, input));
    // The output peak is the whole cleaned input's magnitude across both channels, so metering
    // continues during the load.
    EXPECT_EQ (Access::outputPeakLevel (processor), input.getMagnitude (0, 512));
    EXPECT_GT (processor.getInputMeterLevel(), 0.0f);

    // The frozen chain resumes from its prepared state once the load is over.
    Access::firstStateLoadFlag (processor) = false;
    buffer = input;
    processor.processBlock (buffer, midi);
    // Once the flag is cleared, the chain processes again and changes the signal.
    EXPECT_FALSE (bitIdentical (buffer, input));
}

TEST (SignalChain, PreparationRepairsNonsenseArguments)
{
    struct Case
    {
        double sampleRate;
        int blockSize;
        // The rows give a worked trace. 48000 × 0.006 = 288, 8000 gives 48 and 192000 gives 1152.
        // Rates of 0, NaN and 7999 give 265, which is ceil(0.006 × 44100), so those rates become
        // 44100. A rate of 2e6 stops at 8192. Block sizes of 0 and -5 become 64, while 1 is kept.
        int expectedMaxDelay; // ceil(0.006 * rate)
        int expectedBlockSize;
    };

    const Case cases[] { { 0.0, 512, 265, 512 },
                         { std::numeric_limits<double>::quiet_NaN(), 512, 265, 512 },
                         { 7999.0, 0, 265, 64 },
                         { 8000.0, -5, 48, 64 },
                         { 48000.0, 1, 288, 1 },
                         { 192000.0, 4096, 1152, 4096 },
                         { 2.0e6, 64, 8192, 64 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        KolAudioProcessor processor;
        processor.prepareToPlay (c.sampleRate, c.blockSize);
        EXPECT_EQ (Access::chain (processor).getMaxDelaySamples(), c.expectedMaxDelay);
        // The delay capacity is always eight samples more than the maximum delay in these cases.
        EXPECT_EQ (Access::chain (processor).getDelayCapacity(), c.expectedMaxDelay + 8);
        EXPECT_EQ (Access::preparedBlockSize (processor), c.expectedBlockSize);
    }
}

TEST (SignalChain, RampLengthsFollowTheSampleRate)
{
    using Smoothers = kol::dsp::ChainSmoothers;

    struct Ramp
    {
        const char* name;
        // Pointer to member that picks one smoother out of ChainSmoothers.
        kol::dsp::LinearSmoother Smoothers::*smoother;
        // Steps at each rate. 882 and 960 are 20 ms, 1764 and 1920 are 40 ms, 1014 and 1104 are 23
        // ms (44100 × 0.023 = 1014.3), and 2205 and 2400 are 50 ms. Some 20 ms ramps take one step
        // fewer.
        int steps44100, steps48000;
    };

    const Ramp ramps[] {
        { "high-pass cutoff", &Smoothers::highPassCutoff, 882, 960 },
        { "low-pass cutoff", &Smoothers::lowPassCutoff, 882, 960 },
        { "high-pass weight", &Smoothers::highPassOn, 1764, 1920 },
        { "low-pass weight", &Smoothers::lowPassOn, 882, 960 },
        { "placement", &Smoothers::placement, 882, 960 },
        { "drive", &Smoothers::drive, 881, 959 },
        { "frequency", &Smoothers::frequency, 881, 959 },
        { "amount", &Smoothers::amount, 881, 959 },
        { "input gain", &Smoothers::inputGain, 881, 959 },
        { "output gain", &Smoothers::outputGain, 881, 959 },
        { "mix", &Smoothers::mix, 881, 959 },
        { "engaged", &Smoothers::engaged, 881, 959 },
        { "limiter on", &Smoothers::limiterOn, 1014, 1104 },
        { "release", &Smoothers::releaseCoefficient, 1014, 1104 },
        { "dual mono", &Smoothers::dualMono, 1014, 1104 },
        { "delay", &Smoothers::delay, 1014, 1104 },
        { "polarity", &Smoothers::polarity, 2205, 2400 },
    };

    for (const auto sampleRate : { 44100.0, 48000.0 })
    {
        KolAudioProcessor processor;
        processor.prepareToPlay (sampleRate, 512);
        const auto& smoothers = Access::chain (processor).getSmoothers();
        // A freshly prepared chain has every smoother settled.
        EXPECT_FALSE (smoothers.anyRamping());

        for (const auto& ramp : ramps)
        {
            SCOPED_TRACE (ramp.name);
            // A copy, so stepping it leaves the chain's smoothers settled for the next ramp.
            auto smoother = smoothers.*(ramp.smoother);
            // A full unit of change is far past the approximate-equality threshold tested below,
            // so a ramp must start.
            smoother.setTargetValue (smoother.getTargetValue() + 1.0f);

            int steps = 0;
            // The cap ends the loop if a smoother never settles, so the failure shows as a wrong
            // count instead of a hang.
            while (smoother.isSmoothing() && steps < 100000)
            {
                smoother.getNextValue();
                ++steps;
            }

            EXPECT_EQ (steps, sampleRate == 44100.0 ? ramp.steps44100 : ramp.steps48000);
        }
    }
}

TEST (SignalChain, ATargetApproximatelyEqualToTheOldOneStartsNoRamp)
{
    struct Case
    {
        float from, to;
        bool ramps;
    };

    // Moves x up by the given number of float steps towards infinity.
    const auto up = [] (float x, int ulps)
    {
        for (int i = 0; i < ulps; ++i)
            x = std::nextafter (x, std::numeric_limits<float>::infinity());
        return x;
    };

    // One-step moves at 1000 and 0.5, zero to the smallest denormal, and an unchanged value start
    // no ramp. Two steps at 0.5, a sign change and 1 to 0 do start one.
    const Case cases[] { { 1000.0f, up (1000.0f, 1), false }, { 0.5f, up (0.5f, 1), false },
                         { 0.0f, std::numeric_limits<float>::denorm_min(), false }, { -1.0f, -1.0f, false },
                         { 0.5f, up (0.5f, 2), true }, { -1.0f, 1.0f, true }, { 1.0f, 0.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from, 9) + " to " + juce::String (c.to, 9));
        kol::dsp::LinearSmoother smoother;
        // Settles the smoother at from with a 20 ms ramp at 44.1 kHz.
        kol::dsp::settleSmoother (smoother, 44100.0, 0.02, c.from);
        smoother.setTargetValue (c.to);
        EXPECT_EQ (smoother.isSmoothing(), c.ramps);
        // A refused target is not stored; the target stays at from.
        EXPECT_EQ (smoother.getTargetValue(), c.ramps ? c.to : c.from);
    }

    // In the chain: a parameter that moves by one step of float precision keeps the fast path.
    auto chain = std::make_unique<kol::dsp::SignalChain>();
    kol::dsp::ChainParameters p;
    chain->prepare (p, 44100.0);
    // One float step above the prepared amount and mix.
    p.amount = up (p.amount, 1);
    p.mixPercent = up (p.mixPercent, 1);

    auto buffer = makeSignal (2, 64);
    kol::dsp::BlockPeaks peaks;
    chain->process (buffer.getArrayOfWritePointers(), 2, 64, 44100.0, p, peaks);
    EXPECT_FALSE (chain->getSmoothers().anyRamping());
    // The one-step move was refused, so the target is still the prepared 0.5.
    EXPECT_EQ (chain->getSmoothers().amount.getTargetValue(), 0.5f);
}

TEST (SignalChain, FixedFilterDesignsAndBandPassQ)
{
    // 15680 is 0.49 × 32000; at 192 kHz the cutoff is 20000.
    EXPECT_EQ (kol::dsp::topLowPassCutoff (32000.0f), 15680.0f);
    EXPECT_EQ (kol::dsp::topLowPassCutoff (192000.0f), 20000.0f);

    KolAudioProcessor processor;
    processor.prepareToPlay (32000.0, 512);
    kol::dsp::StereoBiquad expected;
    // Builds the same design independently, with Q 0.7, so the coefficient arrays can be compared
    // exactly.
    expected.setDesign (juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (32000.0, 15680.0f, 0.7f));
    EXPECT_EQ (Access::chain (processor).getPedalFilters().topLowPass.getCoefficients(), expected.getCoefficients());

    // Q is 0.4 up to 12 dB and 1.0 from 24 dB; 18 dB lands halfway at 0.7.
    const std::pair<float, float> qByDrive[] { { 0.0f, 0.4f }, { 12.0f, 0.4f }, { 18.0f, 0.7f }, { 24.0f, 1.0f }, { 36.0f, 1.0f } };

    for (const auto& [drive, q] : qByDrive)
        EXPECT_FLOAT_EQ (kol::dsp::bandPassQForDrive (drive), q) << drive;
}

TEST (SignalChain, EveryPreparationDesignsTheBandPassOnTheNextBlock)
{
    KolAudioProcessor processor;
    juce::MidiBuffer midi;

    // Two rounds show that a second preparation resets the design as well.
    for (int round = 0; round < 2; ++round)
    {
        prepareProcessor (processor, 2, 44100.0, 64);
        // After preparation the band-pass holds the pass-through coefficients until a block is
        // processed.
        EXPECT_EQ (Access::chain (processor).getPedalFilters().driveBandPass.getCoefficients(),
                   (std::array<float, 5> { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f }));

        auto buffer = makeSignal (2, 64);
        processor.processBlock (buffer, midi);

        kol::dsp::StereoBiquad expected;
        // The default design is 1000 Hz with the Q for 18 dB of drive, which must appear after the
        // first block.
        expected.setDesign (juce::dsp::IIR::ArrayCoefficients<float>::makeBandPass (44100.0, 1000.0f,
                                                                                     kol::dsp::bandPassQForDrive (18.0f)));
        EXPECT_EQ (Access::chain (processor).getPedalFilters().driveBandPass.getCoefficients(), expected.getCoefficients());
    }
}

TEST (SignalChain, MonoDualMonoSettlesSoTheFastPathIsTaken)
{
    KolAudioProcessor processor;
    setPlainValue (processor, "channelMode", 1);
    prepareProcessor (processor, 1, 44100.0, 512);
    // With one channel, dual mono is active straight after preparation; after one block no
    // smoother may still be ramping.
    EXPECT_TRUE (Access::chain (processor).isDualMonoActive());

    auto buffer = makeSignal (1, 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    EXPECT_FALSE (Access::chain (processor).getSmoothers().anyRamping());
}

TEST (SignalChain, SwitchingChannelModeHandsTheLimiterGainsOver)
{
    KolAudioProcessor processor;
    setPlainValue (processor, "limiterButton", 1);
    prepareProcessor (processor, 2, 44100.0, 512);
    juce::MidiBuffer midi;

    // Loud left, quiet right: the linked gain follows the left channel.
    juce::AudioBuffer<float> loud (2, 512);
    for (int i = 0; i < 512; ++i)
    {
        // Alternating ±4 on the left against a steady 0.01 on the right.
        loud.setSample (0, i, i % 2 == 0 ? 4.0f : -4.0f);
        loud.setSample (1, i, 0.01f);
    }
    processor.processBlock (loud, midi);

    const auto before = Access::chain (processor).getLimiterGains();
    // The loud left pulls the linked gain well down, while the quiet right keeps its own gain near
    // 1.
    ASSERT_LT (before.linked, 0.5f);
    ASSERT_GT (before.right, 0.99f);

    // To per-channel: both channel gains start from the linked gain, so with silence they stay equal.
    setPlainValue (processor, "channelMode", 1);
    juce::AudioBuffer<float> silence (2, 64);
    silence.clear();
    // A short silent block is enough to carry out the switch without moving the gains.
    processor.processBlock (silence, midi);

    const auto perChannel = Access::chain (processor).getLimiterGains();
    EXPECT_EQ (perChannel.left, perChannel.right);
    EXPECT_LT (perChannel.right, 0.5f);

    // Back to linked: the linked gain takes the smaller channel gain.
    juce::AudioBuffer<float> quietLeft (2, 512);
    for (int i = 0; i < 512; ++i)
    {
        quietLeft.setSample (0, i, 0.0f);
        // Now the right is loud (±8) and the left silent, so the right gain falls below the left.
        quietLeft.setSample (1, i, i % 2 == 0 ? 8.0f : -8.0f);
    }
    processor.processBlock (quietLeft, midi);
    const auto dual = Access::chain (processor).getLimiterGains();
    ASSERT_LT (dual.right, dual.left);

    setPlainValue (processor, "channelMode", 0);
    silence.clear();
    processor.processBlock (silence, midi);
    const auto linked = Access::chain (processor).getLimiterGains();
    // After the switch back, the linked gain equals the smaller channel gain, here the right.
    EXPECT_EQ (linked.linked, linked.right);
}

TEST (SignalChain, FirstPreparationSeedsOnlyEmptySlots)
{
    KolAudioProcessor processor;
    // Slot 0 starts empty before any preparation.
    ASSERT_TRUE (Access::slotBlob (processor, 0).isEmpty());

    juce::MemoryBlock restored;
    setPlainValue (processor, "kolDriveDb", 3.0f);
    // The state with drive 3 stands in slot 1 as a stored slot.
    processor.captureCurrentState (restored);
    Access::setSlotBlob (processor, 1, restored);

    // Drive 27 makes the current state differ from slot 1.
    setPlainValue (processor, "kolDriveDb", 27.0f);
    juce::MemoryBlock current;
    processor.captureCurrentState (current);

    // The first preparation fills empty slot 0 with the current state and leaves filled slot 1 as
    // it was.
    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (Access::slotBlob (processor, 0), current);
    EXPECT_EQ (Access::slotBlob (processor, 1), restored);

    // Later preparations leave the slots alone.
    Access::setSlotBlob (processor, 0, {});
    // A second preparation does not refill the cleared slot 0.
    processor.prepareToPlay (48000.0, 256);
    EXPECT_TRUE (Access::slotBlob (processor, 0).isEmpty());
}

TEST (SignalChain, FilterCutoffsAboveTheSampleRatesNyquistStayStable)
{
    struct Case
    {
        double sampleRate;
        const char* id;
        float cutoff;
    };

    // The high-pass reaches 20 kHz at any rate; at 8 kHz the blocks cap the low-pass at 44.1 kHz's limit.
    const Case cases[] { { 32000.0, "hpfHz", 20000.0f }, { 32000.0, "hpfHz", 16000.0f }, { 8000.0, "hpfHz", 5000.0f },
                         { 8000.0, "lpfHz", 20000.0f }, { 44100.0, "hpfHz", 20000.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + " " + c.id + " " + juce::String (c.cutoff));
        KolAudioProcessor processor;
        setPlainValue (processor, c.id, c.cutoff);
        prepareProcessor (processor, 2, c.sampleRate, 512);

        // Forty 512-sample blocks give any instability time to grow.
        auto buffer = makeSignal (2, 512 * 40, 0.5f);
        processInBlocks (processor, buffer, 512);

        float largest = 0.0f;
        bool finite = true;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                finite = finite && std::isfinite (buffer.getSample (ch, i));
                largest = std::max (largest, std::abs (buffer.getSample (ch, i)));
            }

        EXPECT_TRUE (finite);
        // A loose bound of 20 catches runaway growth without fixing an exact level.
        EXPECT_LT (largest, 20.0f);
    }
}
