#pragma once

#include "ui/controls/DragSensitivity.h"
#include "ui/controls/HoverAnimation.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// The vertical gain fader: a white round thumb that grows under the mouse, soft shadows above and
// below it, and one text line under the track that shows the name at rest and the value while the
// fader is touched (held 1.5 s after release, then 250 ms out and 250 ms back to the name). The
// owner's timer calls tick. No track is drawn: it belongs to the background art.
class IOVerticalSlider : public juce::Slider
{
public:
    // Where the framework's slider logic finds the track and the thumb.
    class IoInteractionLnf : public juce::LookAndFeel_V4
    {
    public:
        int getSliderThumbRadius (juce::Slider& slider) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;
    };

    enum class Readout
    {
        idle,
        held,
        released,
        fadingOut,
        fadingIn
    };

    struct Geometry
    {
        int thumbRadius;    // T
        int trackTop;       // y0
        int trackHeight;    // H
        int trackBottom;    // y1
        int columnX;        // c: the track column is 60 pixels wide from here
        juce::Rectangle<int> textBox;
    };

    static constexpr int columnWidth = 60;
    static constexpr juce::uint32 readoutHoldMs = 1500;
    static constexpr juce::uint32 readoutFadeMs = 250;

    explicit IOVerticalSlider (const juce::String& labelText);
    ~IOVerticalSlider() override;

    int normalDragPixels = 500;
    int fineDragPixels = 4000;

    void setLabelFontHeight (int height);
    Geometry getGeometry() const;

    // Advances the thumb growth and the read-out timeline.
    void tick (juce::uint32 now);

    float getHoverLevel() const noexcept { return hover.level; }
    bool isShowingValue() const noexcept { return showingValue; }
    float getTextAlpha() const noexcept { return textAlpha; }
    Readout getReadoutState() const noexcept { return readoutState; }
    juce::String getShownText();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;

private:
    void setHover (bool on);
    void showValue();
    void setDragSensitivityFor (const juce::MouseEvent& e);

    HoverAnimation hover;
    bool pressed = false;
    IoInteractionLnf lnf;
    juce::String labelText;
    int labelFontHeight = 16;
    bool showingValue = false;
    float textAlpha = 1.0f;
    Readout readoutState = Readout::idle;
    juce::uint32 readoutStateMs = 0;
    DragSensitivity dragSensitivity;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOVerticalSlider)
};
} // namespace orlenk::ui
