#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// How dirty tracking compares a compare parameter with its baseline: at the resolution the user
// sees, with every "off" filter value equal to every other.
namespace kol::state
{
// The comparison key of a plain parameter value.
double quantiseForCompare (const juce::String& parameterId, double plainValue) noexcept;

// Whether two normalised values of the parameter have the same key. For an identifier that has no
// parameter, whether the proportions are within 0.000001 of each other.
bool slotValuesEqual (const juce::AudioProcessorValueTreeState& parameters,
                      const juce::String& parameterId,
                      float a,
                      float b) noexcept;
} // namespace kol::state
