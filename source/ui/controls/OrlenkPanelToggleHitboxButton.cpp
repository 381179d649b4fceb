/*
 * Enter and press aim the hover fade at 1 and exit aims it at 0, each time starting from the
 * stored level. tickHover advances the fade and repaints only while it runs.
 */
#include "ui/controls/OrlenkPanelToggleHitboxButton.h"

#include "ui/controls/AnimationClock.h"

namespace orlenk::ui
{
void OrlenkPanelToggleHitboxButton::animateHoverTo (float target)
{
    hover.start (target, nowMs());
}

void OrlenkPanelToggleHitboxButton::tickHover (juce::uint32 now)
{
    if (! hover.animating)
        return;

    hover.advance (now, HoverAnimation::Curve::smoothstep);
    repaint();
}

void OrlenkPanelToggleHitboxButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    animateHoverTo (1.0f);
}

void OrlenkPanelToggleHitboxButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    animateHoverTo (0.0f);
}

void OrlenkPanelToggleHitboxButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    animateHoverTo (1.0f);
}
} // namespace orlenk::ui
