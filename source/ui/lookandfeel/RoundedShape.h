#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orlenk::ui
{
struct RoundedCorners
{
    bool topLeft = true;
    bool topRight = true;
    bool bottomRight = true;
    bool bottomLeft = true;

    bool any() const noexcept { return topLeft || topRight || bottomRight || bottomLeft; }
};

// The area with the flagged corners rounded by radius; a plain rectangle when the radius is not
// positive or no corner is flagged.
juce::Path makeRoundedShape (juce::Rectangle<float> area, float radius, RoundedCorners corners);
} // namespace orlenk::ui
