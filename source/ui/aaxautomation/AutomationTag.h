#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Tags controls with the parameter they drive, for the AAX host's automation shortcut.
namespace murAaxAutomation
{
// The component property "murAaxAutomationParameter": the parameter's index in the processor's
// parameter list.
const juce::Identifier& automationParameterProperty();

// A component that finds the parameter under a point itself, instead of carrying the property.
class ParameterHitTest
{
public:
    virtual ~ParameterHitTest() = default;

    // The index of the parameter at the point, given in the component's own coordinates.
    virtual int getParameterIndexAt (juce::Point<int> localPoint) = 0;
};

// In the AAX wrapper only: replaces the component's tag by the index of the parameter with that
// ID, when the tree has it and it is automatable. Does nothing under any other wrapper type.
void attachParameter (juce::Component& component,
                      juce::AudioProcessorValueTreeState& parameters,
                      const juce::String& parameterID);
} // namespace murAaxAutomation
