/*
 * Drives the knob caption through four states: idle, active, released and fading. beginInteraction
 * shows the value at full alpha, and refreshValueText keeps it current while active.
 * endInteraction stamps the release time, and tick waits out holdMs before lowering valueAlpha
 * linearly to zero over fadeMs. paint uses that one alpha to cross-fade the two texts, the name at
 * 1 − alpha and the value at alpha. tick does nothing outside released and fading, so the owner's
 * timer can call it every frame.
 */
#include "ui/controls/SmallKnobTextOverlay.h"

#include "ui/controls/AnimationClock.h"
#include "ui/controls/UiMath.h"
#include "ui/lookandfeel/EmbeddedFonts.h"
#include "ui/lookandfeel/Palette.h"

namespace orlenk::ui
{
SmallKnobTextOverlay::SmallKnobTextOverlay()
{
    setInterceptsMouseClicks (false, false);
}

void SmallKnobTextOverlay::setNameText (const juce::String& text)
{
    nameText = text;
    repaint();
}

juce::String SmallKnobTextOverlay::computeValueText() const
{
    if (slider == nullptr)
        return {};

    const auto value = slider->getValue();
    // Halves go to even (2.5 gives "2", 3.5 gives "4"), and the int64 cast keeps a double's ".0"
    // out of the text.
    const auto rounded = juce::String ((juce::int64) roundHalfEven (value));

    if (valueMode == ValueMode::percent)
        return rounded + "%";

    // In frequency mode a slider with no text function falls back to the rounded number with "hz".
    if (! slider->textFromValueFunction)
        return rounded + "hz";

    const auto text = slider->textFromValueFunction (value).trim();

    // Any casing of "off" becomes "OFF", with no unit appended.
    if (text.equalsIgnoreCase ("off"))
        return "OFF";

    // A text that already ends in "Hz" or "hz" keeps its own unit and casing.
    if (text.endsWithIgnoreCase ("hz"))
        return text;

    return text + "hz";
}

void SmallKnobTextOverlay::beginInteraction()
{
    state = State::active;
    valueAlpha = 1.0f;
    valueText = computeValueText();
    repaint();
}

void SmallKnobTextOverlay::refreshValueText()
{
    if (state != State::active)
        return;

    valueText = computeValueText();
    repaint();
}

void SmallKnobTextOverlay::endInteraction (juce::uint32 now)
{
    // Without a preceding beginInteraction nothing happens, so an idle caption never starts a hold
    // or fade.
    if (state != State::active)
        return;

    releasedMs = now;
    state = State::released;
    // Recomputed so the held text shows the final value even when no refreshValueText followed the
    // last change.
    valueText = computeValueText();
    valueAlpha = 1.0f;
    repaint();
}

void SmallKnobTextOverlay::tick (juce::uint32 now)
{
    if (state == State::released)
    {
        // Within holdMs of release nothing changes. Once it has passed, control falls through so
        // the first fade step runs in this same tick.
        if (elapsedMs (now, releasedMs) < holdMs)
            return;

        // The fade starts from whatever alpha is shown; after endInteraction that is 1.
        fadeFromAlpha = valueAlpha;
        state = State::fading;
        fadeStartMs = now;
    }

    if (state != State::fading)
        return;

    // For example, 125 ms into the 250 ms fade gives d = 0.5, so an alpha that started at 1 drops
    // to 0.5.
    const auto d = juce::jmin (1.0f, (float) elapsedMs (now, fadeStartMs) / (float) fadeMs);
    valueAlpha = fadeFromAlpha * (1.0f - d);

    // At the end the alpha is snapped to exactly zero and the state returns to idle, so later
    // ticks return early.
    if (d >= 1.0f)
    {
        state = State::idle;
        valueAlpha = 0.0f;
    }

    repaint();
}

void SmallKnobTextOverlay::resetToIdle()
{
    state = State::idle;
    valueAlpha = 0.0f;
    valueText.clear();
    repaint();
}

void SmallKnobTextOverlay::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds();
    const auto a = juce::jlimit (0.0f, 1.0f, valueAlpha);

    g.setFont (getMediumFont (16.0f));

    // Text that is all but invisible is not drawn at all.
    if (1.0f - a > 0.001f)
    {
        g.setColour (withOpacity (palette::white, 1.0f - a));
        g.drawText (nameText, area, juce::Justification::centred, false);
    }

    if (a > 0.001f)
    {
        g.setColour (withOpacity (palette::white, a));
        // If valueText is empty the value is computed live, so a fading value never shows blank.
        g.drawText (valueText.isNotEmpty() ? valueText : computeValueText(), area, juce::Justification::centred, false);
    }
}
} // namespace orlenk::ui
