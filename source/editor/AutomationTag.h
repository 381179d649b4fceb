#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kol::editor
{
// The component property under which a control names the parameter it edits, so the host's
// automation shortcut can find the parameter under the mouse.
inline constexpr const char* automationParameterKey = "murAaxAutomationParameter";

inline void tagForAutomation (juce::Component& control, const juce::String& parameterId)
{
    control.getProperties().set (automationParameterKey, parameterId);
}
} // namespace kol::editor
