#pragma once

#include "ui/controls/DragSensitivity.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// A framework slider without a text box whose drag travel for the full range is normalDragPixels,
// or fineDragPixels while Shift is held; the choice follows Shift on every drag event and the drag
// goes on smoothly from the current value when it changes.
class InteractiveSlider : public juce::Slider
{
public:
    InteractiveSlider();

    int normalDragPixels = 500;
    int fineDragPixels = 4000;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    DragSensitivity dragSensitivity;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
} // namespace orlenk::ui
