#pragma once

#include "processor/KolAudioProcessor.h"
#include "processor/params/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kol::test
{
// A bare processor that owns a parameter tree built from the plug-in's layout, without the rest of
// the plug-in (no presets, no timers). Lets tests reach the parameters as a host would.
class ParameterLayoutHost final : public juce::AudioProcessor
{
public:
    ParameterLayoutHost()
        : tree (*this, nullptr, kol::params::treeType, KolAudioProcessor::createParameterLayout())
    {
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* found = tree.getParameter (id);
        jassert (found != nullptr);
        return *found;
    }

    const juce::String getName() const override { return "ParameterLayoutHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState tree;
};
} // namespace kol::test
