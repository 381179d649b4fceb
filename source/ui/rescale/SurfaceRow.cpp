/*
 * Paints and animates one entry of the size menu. The constructor labels the button with the
 * percent followed by "%" and keeps the row out of keyboard focus. Mouse enter and exit aim the
 * hover fade at 1 or 0 and start a 16 ms timer; each tick advances the fade linearly from the
 * current clock, repaints, and stops the timer once the fade reports it is no longer animating.
 * paintButton draws three layers in order: a grey wash whose alpha follows the hover level, the
 * bar marking the current size, then the centred text, coloured by whether the row is current.
 */
#include "ui/controls/AnimationClock.h"
#include "ui/lookandfeel/Palette.h"
#include "ui/lookandfeel/RoundedShape.h"
#include "ui/rescale/SurfaceParts.h"

namespace murRescale
{
namespace
{
const juce::Colour currentMarkColour { 0xFFD366ACu };
const juce::Colour otherTextColour { 0xFFA0A0A0u };
constexpr float cornerRadius = 12.0f;
constexpr int fadeTimerMs = 16;
} // namespace

Surface::Row::Row (int rowPercent, const juce::Font& menuFont, bool roundTopCorners, bool roundBottomCorners)
    : juce::Button (juce::String (rowPercent) + "%"),
      percent (rowPercent),
      font (menuFont),
      roundTop (roundTopCorners),
      roundBottom (roundBottomCorners)
{
    // A click on a row therefore leaves keyboard focus where it was.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void Surface::Row::setCurrent (bool isCurrentSize)
{
    current = isCurrentSize;
    repaint();
}

void Surface::Row::mouseEnter (const juce::MouseEvent& event)
{
    // The base class runs first so the Button's own over state is updated before the fade starts.
    juce::Button::mouseEnter (event);
    fadeTo (1.0f);
}

void Surface::Row::mouseExit (const juce::MouseEvent& event)
{
    juce::Button::mouseExit (event);
    fadeTo (0.0f);
}

void Surface::Row::fadeTo (float target)
{
    // The fade starts from the present clock time; the timer only drives the steps and the
    // repaints.
    hover.start (target, orlenk::ui::nowMs());
    startTimer (fadeTimerMs);
}

void Surface::Row::timerCallback()
{
    hover.advance (orlenk::ui::nowMs(), orlenk::ui::HoverAnimation::Curve::linear);
    repaint();

    // An idle row costs no timer ticks; the next enter or exit starts the timer again.
    if (! hover.animating)
        stopTimer();
}

void Surface::Row::paintButton (juce::Graphics& g, bool, bool)
{
    const auto area = getLocalBounds().toFloat();

    if (hover.level > 0.0f)
    {
        // roundTop sets the first two corner flags and roundBottom the last two.
        const orlenk::ui::RoundedCorners corners { roundTop, roundTop, roundBottom, roundBottom };
        // Alpha is round(255 × level); a level of 0.4 gives 102.
        g.setColour (orlenk::ui::palette::grey4C.withAlpha ((juce::uint8) juce::roundToInt (255.0f * hover.level)));
        g.fillPath (orlenk::ui::makeRoundedShape (area, cornerRadius, corners));
    }

    if (current)
    {
        g.setColour (currentMarkColour);
        // A 2 by 16 bar at x 10, vertically centred: in a 32-high row it starts at (32 − 16) / 2 =
        // 8.
        g.fillRoundedRectangle (10.0f, (float) (getHeight() - 16) * 0.5f, 2.0f, 16.0f, 1.0f);
    }

    g.setFont (font);
    g.setColour (current ? orlenk::ui::palette::warmWhite : otherTextColour);
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}
} // namespace murRescale
