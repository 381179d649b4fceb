/*
 * Builds a rectangle path with only the chosen corners rounded.
 */
#include "ui/lookandfeel/RoundedShape.h"

namespace orlenk::ui
{
juce::Path makeRoundedShape (juce::Rectangle<float> area, float radius, RoundedCorners corners)
{
    juce::Path shape;

    // In the rounded branch the framework takes the corner flags as top-left, top-right,
    // bottom-left, bottom-right, unlike the struct's field order.
    if (radius <= 0.0f || ! corners.any())
        shape.addRectangle (area);
    else
        shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius, radius,
                                   corners.topLeft, corners.topRight, corners.bottomLeft, corners.bottomRight);

    return shape;
}
} // namespace orlenk::ui
