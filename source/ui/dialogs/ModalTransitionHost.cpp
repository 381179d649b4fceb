/*
 * Runs the fade of a modal overlay. beginOpen or beginClose records a start time and starts a 16
 * ms timer, and each tick maps the elapsed time through smoothstep to the holder's alpha and to
 * the backdrop's dim level. On open, the dim rises from dimStart to 1; dimStart is taken from a
 * sibling host that was dimming, or stays 0. On close, both values fall to zero from where they
 * stood. When the fade ends the timer stops, and a closing host runs its stored completion once.
 */
#include "ui/dialogs/ModalTransitionHost.h"

#include "ui/controls/AnimationClock.h"
#include "ui/controls/UiMath.h"

namespace orlenk::ui
{
ModalTransitionHost::ModalTransitionHost()
{
    setOpaque (false);
    setInterceptsMouseClicks (true, false);
    setMouseClickGrabsKeyboardFocus (false);
    setWantsKeyboardFocus (true);

    holder = std::make_unique<juce::Component>();
    holder->setAlpha (0.0f);
    addAndMakeVisible (*holder);
}

ModalTransitionHost::~ModalTransitionHost()
{
    stopTimer();
}

void ModalTransitionHost::beginOpen()
{
    if (auto* parent = getParentComponent())
    {
        for (auto* child : parent->getChildren())
        {
            // If several siblings still dim, the last one found in child order sets dimStart, and
            // each of them stops painting its backdrop.
            auto* other = dynamic_cast<ModalTransitionHost*> (child);

            if (other != nullptr && other != this && other->dimEnabled)
            {
                dimStart = other->dim;
                other->dimEnabled = false;
                other->repaint();
            }
        }
    }

    dim = dimStart;
    startFade();
}

void ModalTransitionHost::beginClose (std::function<void()> newOnClosed)
{
    if (closing)
        return;

    closing = true;
    onClosed = std::move (newOnClosed);
    closeStartAlpha = holder != nullptr ? holder->getAlpha() : 0.0f;
    dimStart = dim;

    if (dimEnabled)
    {
        if (auto* parent = getParentComponent())
        {
            // Walks the children from the top of the z-order down, so the topmost host that is not
            // closing inherits the backdrop at this host's level; this host then stops painting it
            // at once.
            for (int i = parent->getNumChildComponents(); --i >= 0;)
            {
                auto* other = dynamic_cast<ModalTransitionHost*> (parent->getChildComponent (i));

                if (other != nullptr && other != this && ! other->closing)
                {
                    other->dimEnabled = true;
                    other->dim = dim;
                    other->dimStart = dim;
                    other->repaint();
                    dimEnabled = false;
                    break;
                }
            }
        }
    }

    if (holder != nullptr)
        holder->setEnabled (false);

    startFade();
}

void ModalTransitionHost::startFade()
{
    fadeStartMs = nowMsHiRes();
    startTimer (fadeTimerIntervalMs);
}

void ModalTransitionHost::timerCallback()
{
    // Linear progress is clamped to 0..1, e.g. 125 ms after the start of a 250 ms fade gives e =
    // 0.5.
    const auto e = juce::jlimit (0.0, 1.0, (nowMsHiRes() - fadeStartMs) / fadeDurationMs);
    const auto f = smoothstep ((float) e);

    if (holder != nullptr)
        holder->setAlpha ((float) opacityToByte (closing ? (1.0f - f) * closeStartAlpha : f) / 255.0f);

    // Opening with dimStart 0.4 at f = 0.5 gives 0.7; closing from 0.8 at f = 0.5 gives 0.4.
    dim = closing ? (1.0f - f) * dimStart : dimStart + (1.0f - dimStart) * f;
    repaint();

    if (e < 1.0)
        return;

    stopTimer();

    // The callback is cleared before it runs, so it runs only once, and no member is touched after
    // it because it may delete this host.
    if (closing)
        if (auto callback = std::exchange (onClosed, nullptr))
            callback(); // may delete this host
}

void ModalTransitionHost::paint (juce::Graphics& g)
{
    if (! dimEnabled)
        return;

    // A zero byte skips the fill.
    if (const auto alpha = opacityToByte (dim * backdropOpacity); alpha > 0)
        g.fillAll (juce::Colours::black.withAlpha (alpha));
}
} // namespace orlenk::ui
