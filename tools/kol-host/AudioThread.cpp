/*
 * Runs the plug-in on a thread of its own, as a real-time audio callback would. Each pass fills
 * every channel with a 110 Hz sine at a quarter of full scale. It passes that through processBlock
 * with an empty MIDI buffer. It then counts the block and raises a flag if any output sample is
 * not finite. The count and the flag are atomics, so the owner can read them from another thread
 * while the loop runs. Passes are paced by the high-resolution millisecond counter, and stop waits
 * up to 5 s for the loop to end.
 */
#include "AudioThread.h"

#include <cmath>

namespace kol::host
{
AudioThread::AudioThread (juce::AudioPluginInstance& pluginToRun, double sampleRate, int blockSize)
    : juce::Thread ("kol-host audio"), plugin (pluginToRun), rate (sampleRate), samplesPerBlock (blockSize)
{
}

AudioThread::~AudioThread() { stop(); }

void AudioThread::start() { startThread (juce::Thread::Priority::highest); }

void AudioThread::stop() { stopThread (5000); }

void AudioThread::run()
{
    // One buffer serves both directions, so it needs as many channels as the wider side.
    const auto channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, samplesPerBlock);
    juce::MidiBuffer midi;
    // For example, 256 samples at 48000 Hz gives 5.33 ms per block.
    const auto blockMs = 1000.0 * samplesPerBlock / rate;
    auto phase = 0.0;
    auto nextBlockAt = juce::Time::getMillisecondCounterHiRes();

    while (! threadShouldExit())
    {
        for (int i = 0; i < samplesPerBlock; ++i)
        {
            const auto sample = (float) (0.25 * std::sin (phase));
            // Wrapping the phase at 2π stops it from growing without bound and losing precision in
            // the sine.
            phase = std::fmod (phase + juce::MathConstants<double>::twoPi * 110.0 / rate, juce::MathConstants<double>::twoPi);

            for (int c = 0; c < channels; ++c)
                buffer.setSample (c, i, sample);
        }

        plugin.processBlock (buffer, midi);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samplesPerBlock; ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    nonFinite = true;

        ++blocks;

        // Real time: the next block is due one block's length after this one.
        nextBlockAt += blockMs;
        const auto untilNextBlock = nextBlockAt - juce::Time::getMillisecondCounterHiRes();

        // When the thread is behind schedule, the schedule restarts from now instead of racing
        // through a burst of late blocks.
        if (untilNextBlock > 0)
            wait ((int) untilNextBlock);
        else
            nextBlockAt = juce::Time::getMillisecondCounterHiRes();
    }
}
} // namespace kol::host
