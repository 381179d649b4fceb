#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// A plain component painted as a shadowed panel with 12-pixel corners over its whole bounds.
class InfoPanel : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;
};
} // namespace orlenk::ui
