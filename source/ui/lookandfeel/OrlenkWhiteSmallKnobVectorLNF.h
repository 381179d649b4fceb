#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// Small knobs as a flat white disc with a dark pointer dot that stands straight up at the middle
// of the rotary range.
class OrlenkWhiteSmallKnobVectorLNF : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider& slider) override;
};

// The process-wide instance the editor sets on its small knobs; it lives until the library unloads.
OrlenkWhiteSmallKnobVectorLNF& whiteSmallKnobLnf();
} // namespace orlenk::ui
