#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// The framework's slider computes a dragged value from the whole travel since the press divided by
// the current sensitivity, so changing the sensitivity mid-drag (Shift pressed or released)
// rescales the travel so far and the value jumps. This keeps the travel instead as a sum of steps,
// each scaled by the sensitivity of its own event, and tells where the framework must believe the
// mouse to be for that sum: the drag then continues smoothly from the current value.
class DragSensitivity
{
public:
    // Pixels for the full range: fine with Shift held in this event, else normal.
    static int pixelsFor (const juce::ModifierKeys& mods, int normalPixels, int finePixels) noexcept;

    void begin (juce::Point<float> pressPosition) noexcept;

    // The position to hand the framework for an event at position, with the framework's drag
    // sensitivity set to pixels for this event.
    juce::Point<float> positionFor (juce::Point<float> position, int pixels) noexcept;

private:
    juce::Point<float> start, last;
    juce::Point<double> travel; // in full ranges
};
} // namespace orlenk::ui
