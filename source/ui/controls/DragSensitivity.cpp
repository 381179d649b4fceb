/*
 * Turns real mouse positions into the positions the framework slider should see, so each step
 * keeps the sensitivity it had when it happened.
 */
#include "ui/controls/DragSensitivity.h"

namespace orlenk::ui
{
int DragSensitivity::pixelsFor (const juce::ModifierKeys& mods, int normalPixels, int finePixels) noexcept
{
    return mods.isShiftDown() ? finePixels : normalPixels;
}

void DragSensitivity::begin (juce::Point<float> pressPosition) noexcept
{
    start = last = pressPosition;
    travel = {};
}

juce::Point<float> DragSensitivity::positionFor (juce::Point<float> position, int pixels) noexcept
{
    // At least 1, so a zero or negative setting cannot divide by zero.
    const auto scale = (double) juce::jmax (1, pixels);
    // Example: at 200 pixels a 20 px step adds 0.1. If the setting then becomes 1000, the result
    // is start plus 100 px, which is still 0.1 of the range.
    travel += (position - last).toDouble() / scale;
    last = position;
    return start + (travel * scale).toFloat();
}
} // namespace orlenk::ui
