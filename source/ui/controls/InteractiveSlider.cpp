/*
 * The drag sensitivity is chosen from the event's modifiers on every press and drag. The base
 * slider is given the position remapped by dragSensitivity instead of the raw pointer.
 */
#include "ui/controls/InteractiveSlider.h"

namespace orlenk::ui
{
InteractiveSlider::InteractiveSlider()
{
    setTextBoxIsEditable (false);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

void InteractiveSlider::mouseDown (const juce::MouseEvent& e)
{
    setMouseDragSensitivity (DragSensitivity::pixelsFor (e.mods, normalDragPixels, fineDragPixels));
    dragSensitivity.begin (e.position);
    juce::Slider::mouseDown (e);
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    const auto pixels = DragSensitivity::pixelsFor (e.mods, normalDragPixels, fineDragPixels);
    setMouseDragSensitivity (pixels);
    const auto position = dragSensitivity.positionFor (e.position, pixels);

    // A disabled slider still updates its sensitivity and remapping but never moves.
    if (isEnabled())
        juce::Slider::mouseDrag (e.withNewPosition (position));
}
} // namespace orlenk::ui
