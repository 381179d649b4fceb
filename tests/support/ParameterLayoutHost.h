#pragma once

#include "processor/KolAudioProcessor.h"
#include "processor/params/ParameterIds.h"
#include "support/BareProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kol::test
{
// A bare processor that owns a parameter tree built from the plug-in's layout, without the rest of
// the plug-in (no presets, no timers). Lets tests reach the parameters as a host would.
class ParameterLayoutHost final : public BareProcessor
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

    juce::AudioProcessorValueTreeState tree;
};
} // namespace kol::test
