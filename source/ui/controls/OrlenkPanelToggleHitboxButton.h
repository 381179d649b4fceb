#pragma once

#include "ui/controls/HoverAnimation.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// An invisible hit area over the background art; OrlenkHitboxLNF fades a dark rounded wash in
// while the mouse is over it or presses it. The owner's timer calls tickHover.
class OrlenkPanelToggleHitboxButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    void animateHoverTo (float target);

    // Advances the 250 ms smoothstep fade and repaints while it runs.
    void tickHover (juce::uint32 now);

    float getHoverLevel() const noexcept { return hover.level; }
    bool isHoverAnimating() const noexcept { return hover.animating; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    HoverAnimation hover;
};
} // namespace orlenk::ui
