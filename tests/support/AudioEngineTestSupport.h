/*
 * Gives tests direct read and write access to processor members that have no public accessor, plus
 * helpers to drive a processor as a host would. A typical test calls prepareProcessor, builds
 * input with makeSignal, feeds it through processInBlocks and compares outputs with bitIdentical.
 * The slot-blob accessors take the same spin lock the processor guards its compare slots with, so
 * they can be used while audio runs. The accessors return references to the processor's atomics,
 * so writes through them change its live state.
 */
#pragma once

#include "processor/KolAudioProcessor.h"
#include "support/StateTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <vector>

// Reaches the processor's audio-path members that have no public accessor.
struct KolAudioEngineTestAccess
{
    // Returns compare slot 0's state-load flag by reference, so a test can both inspect it and set
    // it.
    static std::atomic<bool>& firstStateLoadFlag (KolAudioProcessor& p) { return p.compareSlots.getStateLoadFlag (0); }
    static const kol::dsp::SignalChain& chain (const KolAudioProcessor& p) { return p.signalChain; }
    static kol::dsp::SignalChain& chain (KolAudioProcessor& p) { return p.signalChain; }
    static int preparedBlockSize (const KolAudioProcessor& p) { return p.preparedBlockSize.load(); }
    static float inputPeakLevel (const KolAudioProcessor& p) { return p.inputPeakLevel.load(); }
    static float outputPeakLevel (const KolAudioProcessor& p) { return p.outputPeakLevel.load(); }
    static double lastAudioBlockTime (const KolAudioProcessor& p) { return p.lastAudioBlockTime.load(); }
    static void setLastAudioBlockTime (KolAudioProcessor& p, double t) { p.lastAudioBlockTime.store (t); }
    static void setLastMeterDecayTime (KolAudioProcessor& p, double t) { p.lastMeterDecayTime.store (t); }
    static std::atomic<bool>& slotStateChanged (KolAudioProcessor& p) { return p.slotStateChanged; }
    static std::atomic<bool>& compareParametersChanged (KolAudioProcessor& p) { return p.compareParametersChanged; }

    static juce::MemoryBlock slotBlob (KolAudioProcessor& p, int slot)
    {
        // Returns a copy taken under the slot lock. The slot index is not range-checked here, so
        // callers must pass a valid one.
        const juce::SpinLock::ScopedLockType lock (p.compareSlots.slotStateLock);
        return p.compareSlots.slotStates[(size_t) slot];
    }

    static void setSlotBlob (KolAudioProcessor& p, int slot, const juce::MemoryBlock& blob)
    {
        const juce::SpinLock::ScopedLockType lock (p.compareSlots.slotStateLock);
        p.compareSlots.slotStates[(size_t) slot] = blob;
    }
};

namespace kol::test
{
using Access = KolAudioEngineTestAccess;

// A processor whose buses match the channel count, prepared for the given rate and block size.
inline void prepareProcessor (KolAudioProcessor& processor, int numChannels, double sampleRate, int blockSize)
{
    // Any count other than 1 gives stereo.
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    // Setting the rate and block size before prepareToPlay keeps the processor's own
    // getSampleRate() and getBlockSize() in step with the values passed.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

// A deterministic test signal: two sines and a little noise, per channel slightly different.
inline juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, float amplitude = 0.5f, int seed = 1)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // A fixed seed makes the noise repeat from call to call; a different seed gives different
    // noise with the same sines.
    juce::Random random (seed);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (float) i;
            // The three weights sum to 1 and the noise lies in [-1, 1), so samples stay within
            // ±amplitude. The first sine's frequency grows with the channel index, so channels
            // differ.
            buffer.setSample (c, i, amplitude * (0.6f * std::sin (0.031f * t * (float) (c + 1))
                                                 + 0.3f * std::sin (0.0023f * t)
                                                 + 0.1f * (random.nextFloat() * 2.0f - 1.0f)));
        }

    return buffer;
}

// Runs the buffer through the processor in blocks of the given size.
inline void processInBlocks (KolAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;

    // The final block can be shorter: 1000 samples in blocks of 256 run as 256, 256, 256 and 232.
    // Each block refers to the buffer's own memory, so processing happens in place. The MIDI
    // buffer stays empty.
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        std::min (blockSize, buffer.getNumSamples() - start));
        processor.processBlock (block, midi);
    }
}

// Compares raw bits, so 0.0 and -0.0 differ, while two NaNs with the same bit pattern match.
inline bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}
} // namespace kol::test
