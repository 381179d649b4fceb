/*
 * Stores, under one shared property key, the index of the parameter a control drives. The AAX
 * gesture shield finds that index by walking up from the clicked component.
 */
#include "ui/aaxautomation/AutomationTag.h"

#include "ui/lookandfeel/ComponentPropertyKeys.h"

namespace murAaxAutomation
{
namespace
{
const juce::Identifier automationParameterId { orlenk::ui::properties::aaxAutomationParameter };
} // namespace

const juce::Identifier& automationParameterProperty()
{
    return automationParameterId;
}

void attachParameter (juce::Component& component,
                      juce::AudioProcessorValueTreeState& parameters,
                      const juce::String& parameterID)
{
    if (parameters.processor.wrapperType != juce::AudioProcessor::wrapperType_AAX)
        return;

    // The old tag is removed first, so an ID that is missing or not automatable leaves the control
    // untagged rather than stale.
    component.getProperties().remove (automationParameterId);

    if (auto* parameter = parameters.getParameter (parameterID); parameter != nullptr && parameter->isAutomatable())
        component.getProperties().set (automationParameterId, parameter->getParameterIndex());
}
} // namespace murAaxAutomation
