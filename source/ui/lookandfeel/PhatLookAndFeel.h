#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// The editor's own look-and-feel: maps fonts onto the embedded typefaces and draws rotary knobs
// from the embedded pedal-knob bitmap, rotated to the value and fitted into the slider area.
// Falls back to LookAndFeel_V4's knob when the bitmap is missing.
class PhatLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PhatLookAndFeel();

    juce::Image knobImage;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider& slider) override;
};
} // namespace orlenk::ui
