#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// A toggling button that draws a bitmap over itself, scaled to cover it; at 85 % opacity while
// held down. With drawOnlyWhenDown it draws only while held (the footswitch art at rest belongs to
// the background).
class ToggleImageButton : public juce::Button
{
public:
    explicit ToggleImageButton (const juce::String& name);

    juce::Image onImage;
    juce::Image offImage;
    bool drawOnlyWhenDown = false;

    // Sets the image of the on state, and of the off state while that has none.
    void setImage (const juce::Image& image);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleImageButton)
};
} // namespace orlenk::ui
