#pragma once

#include "ui/lookandfeel/RoundedShape.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// A translucent rounded rectangle (or shadowed panel) laid over other controls that flashes, fades
// in and stays, or fades out. Its visible opacity is the component's own alpha, driven by the
// owner's timer through tick; paint always draws at full strength. Ignores the mouse.
class EphemeralOverlay : public juce::Component
{
public:
    enum class Mode
    {
        flash,
        persistent,
        fadeOut
    };

    EphemeralOverlay();

    // Appearance, set by the owner.
    RoundedCorners corners;
    float cornerRadius = 12.0f;
    bool panelStyle = false;
    juce::Colour colour { 0x33FFFFFFu };

    // Rises to peakAlpha in fadeInMs and falls back in fadeOutMs, repeats times, then hides.
    // Shows the overlay in front of its siblings.
    void flash (int fadeInMs, int fadeOutMs, float peakAlpha, int repeats = 1);

    // Rises from transparent to alpha in 250 ms and holds.
    void showPersistent (float alpha);

    // Falls from the current alpha to 0 in 250 ms and hides; nothing when already hidden and clear.
    void fadeOut();

    void tick (juce::uint32 now);

    Mode getMode() const noexcept { return mode; }

    void paint (juce::Graphics& g) override;

private:
    void startPhase (bool fadeOutPhase, float startAlpha);
    bool isClear() const;

    Mode mode = Mode::flash;
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float peakAlpha = 0.2f;
    float fromAlpha = 0.0f;
    bool fadingOut = false;
    int repeatsLeft = 0;
    juce::uint32 phaseStartMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
} // namespace orlenk::ui
