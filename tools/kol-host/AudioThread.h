#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace kol::host
{
// Plays a quiet tone through the plug-in in real-time sized blocks, as a DAW's audio thread does
// while the user works in the editor.
class AudioThread : private juce::Thread
{
public:
    AudioThread (juce::AudioPluginInstance& pluginToRun, double sampleRate, int blockSize);
    ~AudioThread() override;

    void start();
    void stop();

    juce::int64 blocksProcessed() const noexcept { return blocks.load(); }
    bool outputWasAlwaysFinite() const noexcept { return ! nonFinite.load(); }

private:
    void run() override;

    juce::AudioPluginInstance& plugin;
    const double rate;
    const int samplesPerBlock;
    std::atomic<juce::int64> blocks { 0 };
    std::atomic<bool> nonFinite { false };
};
} // namespace kol::host
