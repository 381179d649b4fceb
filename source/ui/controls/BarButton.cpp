/*
 * Draws a rounded caption button whose hover highlight is a level from 0 to 1, faded by a
 * HoverAnimation. Mouse enter and press fade it up. Exit fades it down unless menuHoverLock holds
 * it. A 33 ms timer advances the fade and repaints until it settles. Right presses go to
 * onRightClick and their release is swallowed, so they never click the button. paintButton picks
 * the filled or plain colour scheme from the current level, then strokes a hover ring in the plain
 * style only.
 */
#include "ui/controls/BarButton.h"

#include "ui/controls/AnimationClock.h"
#include "ui/controls/UiMath.h"
#include "ui/lookandfeel/ComponentPropertyKeys.h"
#include "ui/lookandfeel/Palette.h"

namespace orlenk::ui
{
BarButton::BarButton (const juce::String& buttonText, const juce::Font& captionFont)
    : juce::Button (buttonText),
      font (captionFont)
{
}

BarButton::~BarButton()
{
    stopTimer();
}

void BarButton::setSelected (bool shouldBeSelected)
{
    // Repaints only on a real change.
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    repaint();
}

void BarButton::setRoundedCorners (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft)
{
    corners = { topLeft, topRight, bottomRight, bottomLeft };
    repaint();
}

void BarButton::setCustomColours (juce::Colour background, juce::Colour caption)
{
    customBackground = background;
    customText = caption;
    hasCustomColours = true;
    repaint();
}

void BarButton::setAdaptiveTextColour (bool shouldAdapt)
{
    adaptiveText = shouldAdapt;
    repaint();
}

void BarButton::disableHoverHighlight()
{
    hoverHighlight = false;
    repaint();
}

bool BarButton::hoverLocked() const
{
    return (bool) getProperties().getWithDefault (properties::menuHoverLock, false);
}

void BarButton::animateHoverTo (float target)
{
    // With the lock set, even a fade towards 0 runs to 1 instead.
    if (hoverLocked())
        target = 1.0f;

    // Starts from the current level, so a fade reversed midway carries on from where it is rather
    // than jumping.
    hover.start (target, nowMs());
    startTimer (hoverTimerIntervalMs);
}

void BarButton::resetHoverAnimation()
{
    stopTimer();
    hover.reset();
    repaint();
}

void BarButton::timerCallback()
{
    // Off screen the fade stops where it stands. animating is cleared so the next animateHoverTo
    // starts a fresh fade.
    if (! isShownOnScreen())
    {
        stopTimer();
        hover.animating = false;
        return;
    }

    // Linear here. advance snaps to the target and clears animating once the duration has passed,
    // which stops the timer on this tick.
    hover.advance (nowMs(), HoverAnimation::Curve::linear);

    if (! hover.animating)
        stopTimer();

    repaint();
}

void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    animateHoverTo (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);

    // With the lock set the level is left as it is, so leaving the button starts no fade.
    if (! hoverLocked())
        animateHoverTo (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& e)
{
    animateHoverTo (1.0f);

    // Right presses skip the Button base, so it never registers a press and no click follows. The
    // flag lets mouseUp swallow the matching release.
    if (e.mods.isRightButtonDown())
    {
        rightClickPending = true;

        if (onRightClick)
            onRightClick (e);

        return;
    }

    rightClickPending = false;
    juce::Button::mouseDown (e);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    if (rightClickPending)
    {
        rightClickPending = false;
        return;
    }

    juce::Button::mouseUp (e);
}

bool BarButton::keyPressed (const juce::KeyPress&)
{
    // Returning false leaves every key to other components, so no key press reaches this button
    // through here.
    return false;
}

BarButton::Colours BarButton::filledColours (float level) const
{
    const auto background = hasCustomColours ? customBackground : palette::grey2D;
    const auto caption = hasCustomColours ? customText : palette::white;

    // The shortcut role on a pink background is a special case. It fades towards a lighter pink
    // and keeps its own caption colour even with adaptive text.
    const auto roleMatch = roleColours
                           && getProperties()[properties::role].toString().equalsIgnoreCase (properties::shortcutRole)
                           && background == palette::accentPink;

    // Otherwise role colours fade to the accent pink, a bright background fades to white, and a
    // dark one fades to mid grey.
    const auto hoverTarget = roleMatch                       ? palette::lightPink
                             : roleColours                   ? palette::accentPink
                             : palette::isBright (background) ? palette::white
                                                             : palette::grey4C;

    // Example: level 0.5 gives the colour halfway between the background and the hover target.
    const auto fill = background.interpolatedWith (hoverTarget, level);

    if (forceLightText)
        return { fill, palette::white };

    // The adaptive caption follows the blended fill, switching from white to black once the fill
    // turns bright.
    if (adaptiveText && ! roleMatch)
        return { fill, palette::isBright (fill) ? palette::black : palette::white };

    return { fill, caption };
}

BarButton::Colours BarButton::plainColours (float level) const
{
    const auto enabled = isEnabled();
    // A disabled button ignores hover, so its background stays at the resting grey.
    const auto effectiveLevel = enabled ? level : 0.0f;
    const auto background = hoverFill ? palette::grey38.interpolatedWith (palette::grey4C, effectiveLevel) : palette::grey4C;
    // The caption is light only when the button is enabled and forced light, selected or toggled
    // on; otherwise it is dark.
    const auto light = enabled && (forceLightText || selected || getToggleState());
    return { background, light ? palette::warmWhite : palette::grey1C };
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Clamped to 0..1 before it blends the colours and sets the ring's opacity.
    const auto level = juce::jlimit (0.0f, 1.0f, hover.level);
    const auto colours = filled ? filledColours (level) : plainColours (level);

    g.setColour (colours.background);
    g.fillPath (makeRoundedShape ({ 0.0f, 0.0f, w, h }, cornerRadius, corners));

    g.setFont (font);
    g.setColour (colours.caption);
    const auto inset = (float) textInset;
    // The inset applies on both sides. Example: width 30 with inset 20 gives 10 - 20, so the text
    // width is clamped to 0 rather than going negative.
    const auto textWidth = juce::jmax (0.0f, juce::jmax (0.0f, w - inset) - inset);
    g.drawText (getButtonText(), juce::Rectangle<float> (inset, 0.0f, textWidth, h), justification, true);

    // The ring is drawn only in the plain style without hoverFill, with the highlight enabled and
    // a visible level.
    if (filled || hoverFill || ! hoverHighlight || hover.level <= 0.001f)
        return;

    const auto ringBase = adaptiveText && palette::isBright (colours.background) ? palette::black : palette::white;
    g.setColour (withOpacity (ringBase, level));
    // Inset half a pixel so the 1 px stroke falls on whole pixels inside the bounds; the radius is
    // reduced to match.
    g.strokePath (makeRoundedShape ({ 0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f) },
                                    juce::jmax (cornerRadius - 0.5f, 0.0f),
                                    corners),
                  juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace orlenk::ui
