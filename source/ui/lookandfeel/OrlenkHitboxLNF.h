#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// The wash of the invisible hit areas: a dark rounded fill at up to 80 % opacity, following an
// OrlenkPanelToggleHitboxButton's hover level (other buttons: full while highlighted or down).
// Never draws the button's text.
class OrlenkHitboxLNF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
} // namespace orlenk::ui
