#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kol::params
{
// The fourteen parameters in three groups ("general", "pedal", "advanced"), in host-facing order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace kol::params
