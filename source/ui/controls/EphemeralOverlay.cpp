/*
 * Runs the overlay's opacity as a small state machine. flash, showPersistent and fadeOut set the
 * mode, durations and target, and start a phase at the current clock; the owner then calls tick
 * from its own timer. Each tick turns elapsed time into a fraction of the phase and sets the
 * component's alpha. A finished fade-in either turns into a fade-out (flash) or holds
 * (persistent). A finished fade-out starts another flash cycle or hides the component, after which
 * ticks do nothing.
 */
#include "ui/controls/EphemeralOverlay.h"

#include "ui/controls/AnimationClock.h"
#include "ui/lookandfeel/PanelStyle.h"

namespace orlenk::ui
{
namespace
{
float phaseProgress (juce::uint32 now, juce::uint32 start, int durationMs)
{
    // A zero or negative duration counts as already finished.
    if (durationMs <= 0)
        return 1.0f;

    // Capped at 1. Example: 25 ms into a 50 ms fade-in gives 0.5.
    return juce::jmin (1.0f, (float) elapsedMs (now, start) / (float) durationMs);
}
} // namespace

EphemeralOverlay::EphemeralOverlay()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    setAlpha (0.0f);
}

bool EphemeralOverlay::isClear() const
{
    // Requires both hidden and transparent. A visible overlay at alpha 0, as right after flash,
    // still counts as active.
    return ! isVisible() && getAlpha() <= 0.001f;
}

void EphemeralOverlay::startPhase (bool fadeOutPhase, float startAlpha)
{
    fadingOut = fadeOutPhase;
    fromAlpha = startAlpha;
    phaseStartMs = nowMs();
}

void EphemeralOverlay::flash (int newFadeInMs, int newFadeOutMs, float newPeakAlpha, int repeats)
{
    mode = Mode::flash;
    // Each duration is at least 1 ms and there is at least one repeat, so every phase ends and the
    // countdown in tick starts from one or more.
    fadeInMs = juce::jmax (1, newFadeInMs);
    fadeOutMs = juce::jmax (1, newFadeOutMs);
    peakAlpha = juce::jlimit (0.0f, 1.0f, newPeakAlpha);
    repeatsLeft = juce::jmax (1, repeats);
    startPhase (false, 0.0f);
    setAlpha (0.0f);
    setVisible (true);
    toFront (false);
    repaint();
}

void EphemeralOverlay::showPersistent (float alpha)
{
    mode = Mode::persistent;
    // The persistent mode never enters the fade-out phase, so this fade-out time is not used
    // there.
    fadeInMs = 250;
    fadeOutMs = 1;
    peakAlpha = juce::jlimit (0.0f, 1.0f, alpha);
    repeatsLeft = 1;
    startPhase (false, 0.0f);
    setAlpha (0.0f);
    setVisible (true);
    repaint();
}

void EphemeralOverlay::fadeOut()
{
    if (isClear())
        return;

    mode = Mode::fadeOut;
    fadeInMs = 1;
    fadeOutMs = 250;
    peakAlpha = 0.0f;
    // Starts from the current alpha, so a fade-out that begins midway through a fade-in falls from
    // wherever the alpha is.
    startPhase (true, getAlpha());
    setVisible (true);
    repaint();
}

// Alpha changes repaint through the component itself, so a tick that moves nothing paints nothing.
void EphemeralOverlay::tick (juce::uint32 now)
{
    if (isClear())
        return;

    if (! fadingOut)
    {
        const auto p = phaseProgress (now, phaseStartMs, fadeInMs);
        setAlpha (fromAlpha + (peakAlpha - fromAlpha) * p);

        if (p < 1.0f)
            return;

        if (mode == Mode::flash)
        {
            // A flash turns at its peak straight into the fade-out, timed from this tick.
            fromAlpha = peakAlpha;
            fadingOut = true;
            phaseStartMs = now;
        }
        else if (mode == Mode::persistent)
        {
            // Pinned exactly to the peak once the fade-in completes, and held there.
            setAlpha (peakAlpha);
        }

        return;
    }

    const auto p = phaseProgress (now, phaseStartMs, fadeOutMs);
    // Example: from 0.2, halfway through a 300 ms fade-out, the alpha is 0.1.
    setAlpha (fromAlpha * (1.0f - p));

    if (p < 1.0f)
        return;

    setAlpha (0.0f);

    // Counts down after each completed fade-out. With repeats 3, the overlay rises and falls three
    // times before it hides.
    if (mode == Mode::flash && --repeatsLeft > 0)
    {
        fromAlpha = 0.0f;
        fadingOut = false;
        phaseStartMs = now;
        return;
    }

    // The fadeOut mode and the last flash cycle end hidden at alpha 0, which makes isClear true
    // and leaves later ticks idle.
    setVisible (false);
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto allRounded = corners.topLeft && corners.topRight && corners.bottomRight && corners.bottomLeft;

    // The shadowed panel is used only with all four corners rounded and a positive radius;
    // otherwise the shape is filled with the plain colour.
    if (panelStyle && cornerRadius > 0.0f && allRounded)
    {
        auto style = defaultPanelStyle();
        style.cornerRadius = cornerRadius;
        drawPanel (g, bounds, style);
        return;
    }

    g.setColour (colour);
    g.fillPath (makeRoundedShape (bounds, cornerRadius, corners));
}
} // namespace orlenk::ui
