/*
 * Draws the interface-size button as two corner arrows fitted into its bounds, in white that
 * brightens with a highlight level. The level fades linearly toward 1 while the menu is open, the
 * mouse is over or the button is down, and toward 0 otherwise. A 16 ms timer drives the fade and
 * stops when it ends. A press counts only if it began on this button, so a drag or release that
 * started elsewhere never clicks it.
 */
#include "ui/controls/AnimationClock.h"
#include "ui/rescale/SurfaceParts.h"

#include <utility>

namespace murRescale
{
namespace
{
constexpr int fadeTimerMs = 16;
constexpr float strokeWidth = 1.75f;

// Two corner arrows, top-left and bottom-right, in a 24 x 24 box.
juce::Path makeResizeIcon()
{
    juce::Path path;
    path.startNewSubPath (4.0f, 10.0f);
    path.lineTo (4.0f, 4.0f);
    path.lineTo (10.0f, 4.0f);
    path.startNewSubPath (4.0f, 4.0f);
    path.lineTo (10.0f, 10.0f);
    path.startNewSubPath (20.0f, 14.0f);
    path.lineTo (20.0f, 20.0f);
    path.lineTo (14.0f, 20.0f);
    path.startNewSubPath (20.0f, 20.0f);
    path.lineTo (14.0f, 14.0f);
    return path;
}
} // namespace

Surface::ResizeButton::ResizeButton()
    : juce::Button ("Interface size"),
      icon (makeResizeIcon())
{
    setTooltip ("Interface size");
}

void Surface::ResizeButton::setMenuOpen (bool isOpen)
{
    menuOpen = isOpen;
    updateHighlightTarget();
}

void Surface::ResizeButton::restartHighlight()
{
    highlight.reset();
    updateHighlightTarget();
    repaint();
}

void Surface::ResizeButton::updateHighlightTarget()
{
    // Any one of menu, hover or press keeps the button lit.
    const auto target = (menuOpen || isMouseOver() || isDown()) ? 1.0f : 0.0f;

    // An unchanged target leaves a running fade alone, since paintButton calls this on every
    // repaint.
    if (target == highlight.target)
        return;

    highlight.start (target, orlenk::ui::nowMs());
    startTimer (fadeTimerMs);
}

void Surface::ResizeButton::timerCallback()
{
    highlight.advance (orlenk::ui::nowMs(), orlenk::ui::HoverAnimation::Curve::linear);
    repaint();

    if (! highlight.animating)
        stopTimer();
}

void Surface::ResizeButton::mouseEnter (const juce::MouseEvent& event)
{
    juce::Button::mouseEnter (event);
    updateHighlightTarget();
}

void Surface::ResizeButton::mouseExit (const juce::MouseEvent& event)
{
    juce::Button::mouseExit (event);
    updateHighlightTarget();
}

void Surface::ResizeButton::mouseDown (const juce::MouseEvent& event)
{
    pressStartedHere = true;
    juce::Button::mouseDown (event);
}

void Surface::ResizeButton::mouseDrag (const juce::MouseEvent& event)
{
    if (pressStartedHere)
        juce::Button::mouseDrag (event);
}

void Surface::ResizeButton::mouseUp (const juce::MouseEvent& event)
{
    // The exchange clears the flag, so only a release that follows a press here reaches the base
    // class and can click.
    if (std::exchange (pressStartedHere, false))
        juce::Button::mouseUp (event);

    updateHighlightTarget();
}

void Surface::ResizeButton::paintButton (juce::Graphics& g, bool, bool)
{
    updateHighlightTarget();

    const auto fitArea = getLocalBounds().toFloat().reduced (6.0f);
    // Grown by half the stroke width so line ends are not cut off once the path is fitted.
    const auto iconBounds = icon.getBounds().expanded (strokeWidth * 0.5f);

    if (fitArea.isEmpty())
        return;

    auto shape = icon;
    shape.applyTransform (juce::RectanglePlacement (juce::RectanglePlacement::centred)
                              .getTransformToFit (iconBounds, fitArea));

    // Alpha runs from 0.72 at rest to 1.0 fully lit; a level of 0.5 gives 0.86.
    g.setColour (juce::Colours::white.withAlpha (0.72f + 0.28f * highlight.level));
    g.strokePath (shape, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace murRescale
