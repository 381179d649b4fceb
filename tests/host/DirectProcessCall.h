#pragma once

// Calls a hosted VST3 plug-in's IAudioProcessor::process itself, as a DAW's audio engine does: with
// parameter changes at sample offsets inside the block, a transport and the processing mode. JUCE's
// hosting loads the plug-in and sets it up (setupProcessing, setActive); its processBlock is not
// used. The allocation counter is armed from the call into process until it returns.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace kol::test
{
class DirectProcessCall
{
public:
    explicit DirectProcessCall (juce::AudioPluginInstance& plugin);
    ~DirectProcessCall();

    bool isValid() const;

    // The VST3 id of a hosted parameter (as kol::host::findParameter finds it), or -1.
    static juce::int64 vst3Id (juce::AudioProcessorParameter* parameter);

    // A change that the next block carries, at a sample offset inside it. Up to 8 points for each
    // of up to 32 parameters a block.
    void addChange (juce::int64 parameterId, int sampleOffset, double normalisedValue);

    void setPlaying (bool isPlaying) { playing = isPlaying; }
    void setOffline (bool isOffline) { offline = isOffline; }

    // Processes numSamples of each input channel into the outputs through the plug-in's process
    // function. Returns the heap calls made from the call until it returned.
    int process (const float* const* inputs, float* const* outputs, int numChannels, int numSamples);

private:
    struct Changes;

    std::unique_ptr<Changes> changes;
    void* audioProcessor = nullptr;
    double sampleRate;
    bool playing = false, offline = false;
    juce::int64 samplePosition = 0;
};
} // namespace kol::test
