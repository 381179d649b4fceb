/*
 * Paints the bitmap for the current toggle state, falling back to the other state's bitmap when
 * that one is invalid, stretched over the bounds.
 */
#include "ui/controls/ToggleImageButton.h"

namespace orlenk::ui
{
ToggleImageButton::ToggleImageButton (const juce::String& name)
    : juce::Button (name)
{
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

void ToggleImageButton::setImage (const juce::Image& image)
{
    onImage = image;

    // offImage is filled only while it is null, so an off image set earlier is kept.
    if (offImage.isNull())
        offImage = image;

    repaint();
}

void ToggleImageButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (drawOnlyWhenDown && ! shouldDrawButtonAsDown)
        return;

    const auto& preferred = getToggleState() ? onImage : offImage;
    const auto& other = getToggleState() ? offImage : onImage;
    // A button given only one image draws that image in both states.
    const auto& image = preferred.isValid() ? preferred : other;

    // With neither image valid, nothing is drawn.
    if (! image.isValid())
        return;

    g.setOpacity (shouldDrawButtonAsDown ? 0.85f : 1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}
} // namespace orlenk::ui
