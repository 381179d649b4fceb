#pragma once

#include <juce_graphics/juce_graphics.h>

// The shadowed, gradient-filled rounded panel of the info and extra panels, the dialogs, the preset
// browser and panel-style overlays.
namespace orlenk::ui
{
struct PanelStyle
{
    juce::Colour shadowColour1;
    int shadowBlur1 = 0;
    float shadowSpread1 = 0.0f;
    float shadowOffsetY1 = 0.0f;
    juce::Colour shadowColour2;
    int shadowBlur2 = 0;
    float shadowSpread2 = 0.0f;
    float shadowOffsetY2 = 0.0f;
    juce::Colour fillTop;
    juce::Colour fillBottom;
    juce::Colour borderColour;
    juce::Colour topHighlight;
    juce::Colour bottomShade;
    float cornerRadius = 0.0f;
    float borderThickness = 0.0f;
};

PanelStyle defaultPanelStyle();

// Two blurred shadow layers, the gradient fill, the top highlight and bottom shade bands and the
// border, all clipped to the panel's own rounded outline.
void drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style);

// One shadow layer: the cached shadow image used as an alpha mask for the context's current fill,
// so only the colour's alpha counts. A colour with alpha 0 draws nothing.
void drawPanelShadow (juce::Graphics& g,
                      juce::Rectangle<float> bounds,
                      float cornerRadius,
                      juce::Colour colour,
                      int blur,
                      float spread,
                      float offsetY);
} // namespace orlenk::ui
