#pragma once

#include "ui/controls/HoverAnimation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orlenk::ui
{
// Clamps a delay to 0..6 ms and rounds it to 0.01 ms (halves away from zero); non-finite gives 0.
float sanitiseDelayMs (float ms) noexcept;

// The pill that shows and edits the wet path's delay in ms: vertical drag (750 pixels for 0..6 ms,
// 6000 with Shift held at the press), mouse wheel (one 0.01 ms step a notch, 0.001 with Shift),
// double-click or Alt-click back to 0. It owns no parameter: the owner binds it with four hooks
// and calls tick from its 16 ms timer, which runs the hover fade, closes wheel gestures 250 ms
// after the last notch and re-reads the value at most every 33 ms while the user is not editing.
class MsDelayForPhaseControl : public juce::Component
{
public:
    static constexpr float maxDelayMs = 6.0f;

    MsDelayForPhaseControl();
    ~MsDelayForPhaseControl() override;

    void setHooks (std::function<float()> getValue,
                   std::function<void (float)> setValue,
                   std::function<void()> beginGesture,
                   std::function<void()> endGesture);

    // Closes an open drag or wheel gesture and drops all four hooks.
    void endGestureAndClearHooks();

    void animateHoverTo (float target);
    void tick (juce::uint32 now);

    float getValueMs() const noexcept { return valueMs; }
    bool isDragging() const noexcept { return dragging; }
    bool isWheelGestureOpen() const noexcept { return wheelActive; }
    float getHoverLevel() const noexcept { return hover.level; }

    int normalPixels = 750;
    int finePixels = 6000;
    int wheelTimeoutMs = 250;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    void setValueFromUser (float ms);
    void beginGesture();
    void endGesture();
    float readValueOr (float fallback) const;

    std::function<float()> getValueHook;
    std::function<void (float)> setValueHook;
    std::function<void()> beginGestureHook, endGestureHook;

    float valueMs = 0.0f;
    bool dragging = false;
    HoverAnimation hover;
    float dragStartValue = 0.0f;
    int dragStartY = 0;
    int dragPixels = 750;
    bool wheelActive = false;
    juce::uint32 wheelLastMs = 0;
    float wheelValue = 0.0f;
    int wheelPixels = 750;
    juce::uint32 lastSyncMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MsDelayForPhaseControl)
};
} // namespace orlenk::ui
