/*
 * Draws small rotary knobs as a flat white disc with a dark pointer dot and holds the one shared
 * instance.
 */
#include "ui/lookandfeel/OrlenkWhiteSmallKnobVectorLNF.h"

#include "ui/lookandfeel/Palette.h"

#include <cmath>

namespace orlenk::ui
{
void OrlenkWhiteSmallKnobVectorLNF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                      float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                      juce::Slider&)
{
    // A 40×30 area gets a centred 30-pixel disc.
    const auto diameter = (float) juce::jmin (width, height);
    const auto radius = diameter / 2.0f;
    const auto cx = (float) x + (float) width / 2.0f;
    const auto cy = (float) y + (float) height / 2.0f;

    g.setColour (palette::knobWhite);
    g.fillEllipse (cx - radius, cy - radius, diameter, diameter);

    // Subtracting the range's midpoint and a quarter turn makes the middle value -π/2, whose
    // negative sine puts the dot straight above centre.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle)
                       - (rotaryStartAngle + rotaryEndAngle) / 2.0f
                       - juce::MathConstants<float>::halfPi;
    const auto dotRadius = radius * 0.125f;
    // The dot's centre sits at 0.625 of the radius, so its edge reaches 0.75.
    const auto dotX = cx + std::cos (angle) * 0.625f * radius;
    const auto dotY = cy + std::sin (angle) * 0.625f * radius;

    g.setColour (palette::grey2D);
    g.fillEllipse (dotX - dotRadius, dotY - dotRadius, 2.0f * dotRadius, 2.0f * dotRadius);
}

OrlenkWhiteSmallKnobVectorLNF& whiteSmallKnobLnf()
{
    static OrlenkWhiteSmallKnobVectorLNF instance;
    return instance;
}
} // namespace orlenk::ui
