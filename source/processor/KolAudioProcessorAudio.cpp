/*
 * Runs the processor's audio path and its meters. prepareToPlay closes the block path, resets
 * meters and clocks, prepares the signal chain, then reopens the path with the repaired block
 * size. processBlock splits oversized host blocks, runs the chain (or a plain pass-through while a
 * state load runs) and feeds the block's peaks to the meters. The meter values are atomics shared
 * with the message thread, whose timer decays them once blocks stop.
 */
#include "processor/KolAudioProcessor.h"

#include "processor/params/ParameterReading.h"
#include "processor/dsp/MeterBallistics.h"

#include <algorithm>
#include <cmath>

namespace
{
// Takes the place of a sample rate either repair function rejects.
constexpr double fallbackSampleRate = 44100.0;
// Takes the place of a maximum block size below 1, so the stored block size is at least 1 once
// prepared.
constexpr int fallbackBlockSize = 64;

// The rate prepareToPlay works with: anything not finite or below 8000 Hz becomes 44100 Hz.
double repairPreparedSampleRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate >= 8000.0 ? sampleRate : fallbackSampleRate;
}

// The rate a block works with: anything not above 8000 Hz (or NaN) becomes 44100 Hz.
double repairBlockSampleRate (double sampleRate) noexcept
{
    return sampleRate > 8000.0 ? sampleRate : fallbackSampleRate;
}

// A non-finite magnitude, as x * inputGain can overflow for a large gain, counts as silence.
float finiteMagnitudeOrZero (float x) noexcept
{
    const auto magnitude = std::abs (x);
    return std::isfinite (magnitude) ? magnitude : 0.0f;
}

// Idle meters: audio counts as stopped after 0.2 s without a block; after 0.05 s the meters fall.
constexpr double audioStoppedAfterSeconds = 0.2;
// Below this gap since the last block the timer leaves the meter levels to the audio thread.
constexpr double metersIdleAfterSeconds = 0.05;
// Time constant of the idle fall, in seconds: a full-scale peak of 1.0 reaches silentLevel after
// about ln(100000) × 0.15 ≈ 1.7 s.
constexpr double idleDecayTimeConstant = 0.15;
// The first decay step when no earlier decay time is on record: one frame at 60 Hz.
constexpr double firstDecayStepSeconds = 1.0 / 60.0;
// When both decayed levels drop below this, all four meter values are set to exactly 0.
constexpr float silentLevel = 1.0e-5f;
} // namespace

//==============================================================================
kol::dsp::ChainParameters KolAudioProcessor::readChainParameters() const noexcept
{
    using namespace kol::params;
    // Each RawIndex picks the pointer the constructor stored at that position from
    // kol::params::rawLookupOrder, so the two orders must agree.
    const auto raw = [this] (RawIndex index) { return rawParameterValues[(size_t) index]; };

    kol::dsp::ChainParameters p;
    p.bypassOn = readSwitch (raw (rawBypassOn));
    p.inputGainDb = readFloat (raw (rawInputGain), gainReadRule);
    p.outputGainDb = readFloat (raw (rawOutputGain), gainReadRule);
    p.driveDb = readFloat (raw (rawKolDriveDb), driveReadRule);
    p.frequencyHz = readFloat (raw (rawKolFreq), frequencyReadRule);
    p.amount = readFloat (raw (rawKolAmount), amountReadRule);
    p.limiterMode = readChoiceIndex (raw (rawLimiterButton), highestLimiterModeIndex);
    p.channelMode = readChoiceIndex (raw (rawChannelMode), highestTwoWayChoiceIndex);
    p.filterPlacement = readChoiceIndex (raw (rawFilterButton), highestTwoWayChoiceIndex);
    p.highPassHz = readRawValue (raw (rawHpfHz), highPassOffValue);
    p.lowPassHz = readRawValue (raw (rawLpfHz), lowPassOffValue);
    p.phaseFlipped = readSwitch (raw (rawWetPolarity));
    p.delayMs = readFloat (raw (rawMsDelayForPhase), delayReadRule);
    p.mixPercent = readFloat (raw (rawGlobalMix), mixReadRule);
    return p;
}

//==============================================================================
void KolAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Both arguments are repaired first: 0 Hz becomes 44100 Hz, and a block size of 0 becomes 64.
    const auto fs = repairPreparedSampleRate (sampleRate);
    const auto repairedBlockSize = maximumExpectedSamplesPerBlock >= 1 ? maximumExpectedSamplesPerBlock : fallbackBlockSize;

    // Closes the block path before the chain is touched: a processBlock meanwhile sees 0 and
    // outputs silence, until the store at the end reopens it.
    preparedBlockSize.store (0, std::memory_order_relaxed);

    compareSlots.seedEmptySlots();

    for (auto* member : { &inputMeterLevel, &outputMeterLevel, &inputPeakLevel, &outputPeakLevel })
        member->store (0.0f, std::memory_order_relaxed);

    const auto now = kol::dsp::meterClockSeconds();
    lastAudioBlockTime.store (now, std::memory_order_relaxed);
    lastMeterDecayTime.store (now, std::memory_order_relaxed);

    // The chain is prepared with the current parameter values, the same ones the first block will
    // read.
    signalChain.prepare (readChainParameters(), fs);

    preparedBlockSize.store (repairedBlockSize, std::memory_order_relaxed);
}

void KolAudioProcessor::releaseResources()
{
    // Later blocks come out silent, queued message-thread work is dropped, and a pending
    // slot-state notice is discarded.
    preparedBlockSize.store (0, std::memory_order_relaxed);
    poller.cancelRequest();
    cancelPendingUpdate();
    slotStateChanged.store (false);
}

//==============================================================================
void KolAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto numSamples = buffer.getNumSamples();
    const auto preparedSize = preparedBlockSize.load (std::memory_order_relaxed);

    // Unprepared, empty or channel-less blocks come back as silence instead of passing untouched.
    if (preparedSize < 1 || numSamples == 0 || buffer.getNumChannels() == 0)
    {
        buffer.clear();
        return;
    }

    // Set after the early exit, so it covers the chain and the recursive chunks below.
    const juce::ScopedNoDenormals noDenormals;

    // A block larger than prepared is split into chunks of the prepared size that each re-enter
    // processBlock: 1000 samples with 256 prepared run as 256, 256, 256 and 232.
    if (numSamples > preparedSize)
    {
        for (int start = 0; start < numSamples; start += preparedSize)
        {
            // The chunk refers to the host buffer's channel memory at an offset, so processing it
            // writes the output in place.
            juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                            std::min (preparedSize, numSamples - start));
            // The whole midi buffer goes to every chunk; nothing in this path reads it.
            processBlock (chunk, midi);
        }

        return;
    }

    // The host's current rate, repaired for each block.
    const auto fs = repairBlockSampleRate (getSampleRate());
    // At most the first two channels are processed.
    const auto numChannels = std::min (buffer.getNumChannels(), 2);
    const auto stereo = numChannels == 2;

    // Taken from the play head each block; the timer clears it once blocks stop for 0.2 s.
    audioActive.store (isAudioRunningInPlayingContext(), std::memory_order_relaxed);

    kol::dsp::BlockPeaks peaks;

    // While a state load runs, the chain and its parameter reads are skipped.
    if (compareSlots.isStateLoadInProgress())
        passThrough (buffer, numChannels, peaks);
    else
        signalChain.process (buffer.getArrayOfWritePointers(), numChannels, numSamples, fs, readChainParameters(), peaks);

    // The meters follow the peaks of whichever path ran.
    updateMeters (peaks, stereo, fs, numSamples);
    // Stored after the block; decayIdleMeters measures its idle gap from this time.
    lastAudioBlockTime.store (kol::dsp::meterClockSeconds(), std::memory_order_relaxed);
}

bool KolAudioProcessor::isAudioRunningInPlayingContext() const
{
    // A host without a play head, or one that reports no position, counts as playing.
    if (auto* hostPlayHead = getPlayHead())
        if (const auto position = hostPlayHead->getPosition())
            return position->getIsPlaying() || position->getIsRecording();

    return true;
}

// While a state load replaces the parameters: the audio passes unchanged (non-finite samples become 0)
// and only the peaks are measured.
void KolAudioProcessor::passThrough (juce::AudioBuffer<float>& buffer, int numChannels,
                                     kol::dsp::BlockPeaks& peaks) const noexcept
{
    const auto inputGainDb = kol::params::readFloat (rawParameterValues[kol::params::rawInputGain],
                                                     kol::params::gainReadRule);
    // dB to linear gain: +6 dB gives about 1.995, -6 dB about 0.501.
    const auto inputGain = std::pow (10.0f, inputGainDb / 20.0f);

    for (int c = 0; c < numChannels; ++c)
    {
        auto* samples = buffer.getWritePointer (c);
        // Channel 0 feeds the left output peak and channel 1 the right; a mono buffer fills only
        // the left.
        auto& outputPeak = c == 0 ? peaks.outputLeft : peaks.outputRight;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Non-finite samples are replaced in the buffer itself, not only left out of the
            // peaks.
            const auto x = std::isfinite (samples[i]) ? samples[i] : 0.0f;
            samples[i] = x;
            // The input peak includes the input gain; the output peak is the unchanged sample.
            peaks.input = std::max (peaks.input, finiteMagnitudeOrZero (x * inputGain));
            outputPeak = std::max (outputPeak, std::abs (x));
        }
    }
}

//==============================================================================
float KolAudioProcessor::meterReleaseCoefficient (double sampleRate, int numSamples) noexcept
{
    // Recomputed only when the rate or block size changes; a split block's shorter last chunk
    // causes a recompute, and the next full-size block another.
    if (sampleRate != meterCoefficientSampleRate || numSamples != meterCoefficientBlockSize)
    {
        meterCoefficient = kol::dsp::computeMeterReleaseCoefficient (sampleRate, numSamples);
        meterCoefficientSampleRate = sampleRate;
        meterCoefficientBlockSize = numSamples;
    }

    return meterCoefficient;
}

void KolAudioProcessor::updateMeters (const kol::dsp::BlockPeaks& peaks, bool stereo, double sampleRate,
                                      int numSamples) noexcept
{
    const auto coefficient = meterReleaseCoefficient (sampleRate, numSamples);

    // level is the running peak kept between blocks; position starts at 0 and is written by
    // updateMeterLevel as the 0..1 meter position.
    const auto update = [coefficient] (std::atomic<float>& levelMember, std::atomic<float>& positionMember, float peak)
    {
        auto level = levelMember.load (std::memory_order_relaxed);
        auto position = 0.0f;
        kol::dsp::updateMeterLevel (level, position, peak, coefficient);
        levelMember.store (level, std::memory_order_relaxed);
        positionMember.store (position, std::memory_order_relaxed);
    };

    update (inputPeakLevel, inputMeterLevel, peaks.input);
    update (outputPeakLevel, outputMeterLevel, peaks.output (stereo));
}

//==============================================================================
void KolAudioProcessor::timerCallback()
{
    decayIdleMeters();
}

void KolAudioProcessor::decayIdleMeters()
{
    const auto now = kol::dsp::meterClockSeconds();
    // Seconds since the audio thread last finished a block.
    const auto gap = now - lastAudioBlockTime.load (std::memory_order_relaxed);

    // No block for 0.2 s: audio counts as stopped, whatever the play head said last.
    if (gap >= audioStoppedAfterSeconds)
        audioActive.store (false, std::memory_order_relaxed);

    // Blocks still arriving: only the decay clock moves, so the first idle step later measures
    // from here and not from an old decay.
    if (gap < metersIdleAfterSeconds)
    {
        lastMeterDecayTime.store (now, std::memory_order_relaxed);
        return;
    }

    const auto lastDecay = lastMeterDecayTime.load (std::memory_order_relaxed);
    // Time since the previous decay step, e.g. 0.016 s on a 16 ms tick.
    const auto dt = lastDecay > 0.0 ? now - lastDecay : firstDecayStepSeconds;
    lastMeterDecayTime.store (now, std::memory_order_relaxed);

    // k = exp(-dt / 0.15) with dt held to 0..0.15 s: 0.016 s gives k ≈ 0.90, and a long stall
    // falls at most to exp(-1) ≈ 0.37 in one step.
    const auto k = (float) std::exp (-std::clamp (dt, 0.0, idleDecayTimeConstant) / idleDecayTimeConstant);
    const auto inputLevel = k * inputPeakLevel.load (std::memory_order_relaxed);
    const auto outputLevel = k * outputPeakLevel.load (std::memory_order_relaxed);

    // Snaps both meters to exact zero instead of decaying towards it forever.
    if (inputLevel < silentLevel && outputLevel < silentLevel)
    {
        for (auto* member : { &inputPeakLevel, &outputPeakLevel, &inputMeterLevel, &outputMeterLevel })
            member->store (0.0f, std::memory_order_relaxed);

        return;
    }

    // Meter positions are recomputed from the decayed linear levels.
    inputPeakLevel.store (inputLevel, std::memory_order_relaxed);
    outputPeakLevel.store (outputLevel, std::memory_order_relaxed);
    inputMeterLevel.store (kol::dsp::levelToMeterPosition (inputLevel), std::memory_order_relaxed);
    outputMeterLevel.store (kol::dsp::levelToMeterPosition (outputLevel), std::memory_order_relaxed);
}
