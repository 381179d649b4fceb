/*
 * A delay pill bound to its owner only through hooks. Each user edit goes through
 * setValueFromUser, which sanitises the value, drops repeats and writes through setValueHook. The
 * begin and end hooks bracket each drag, wheel burst, double-click or Alt-click. valueMs is the
 * local copy that is painted. tick advances the hover, closes idle wheel gestures and polls
 * getValueHook only while no gesture is open.
 */
#include "ui/controls/MsDelayForPhaseControl.h"

#include "ui/controls/AnimationClock.h"
#include "ui/lookandfeel/EmbeddedFonts.h"
#include "ui/lookandfeel/Palette.h"

#include <cmath>

namespace orlenk::ui
{
namespace
{
// The tolerance used both for "unchanged" and for "zero".
constexpr float sameValue = 0.000001f;
// A polled value replaces valueMs only when it differs by more than this. That is well under the
// 0.01 ms display step, so every visible step gets through.
constexpr float syncThreshold = 0.0005f;
constexpr juce::uint32 syncIntervalMs = 32;
} // namespace

float sanitiseDelayMs (float ms) noexcept
{
    // For example, 7 gives 6 and -1 gives 0. A NaN survives the clamp and the rounding, so the
    // isfinite check turns it into 0.
    const auto rounded = std::round (juce::jlimit (0.0f, MsDelayForPhaseControl::maxDelayMs, ms) * 100.0f) * 0.01f;
    return std::isfinite (rounded) ? rounded : 0.0f;
}

MsDelayForPhaseControl::MsDelayForPhaseControl()
{
    setOpaque (false);
    setWantsKeyboardFocus (false);
}

MsDelayForPhaseControl::~MsDelayForPhaseControl()
{
    endGestureAndClearHooks();
}

void MsDelayForPhaseControl::setHooks (std::function<float()> getValue,
                                       std::function<void (float)> setValue,
                                       std::function<void()> beginGestureCallback,
                                       std::function<void()> endGestureCallback)
{
    // Any open gesture is closed through the old end hook before the hooks are replaced, so each
    // begin keeps its matching end.
    endGestureAndClearHooks();
    getValueHook = std::move (getValue);
    setValueHook = std::move (setValue);
    beginGestureHook = std::move (beginGestureCallback);
    endGestureHook = std::move (endGestureCallback);

    // Without a getter, valueMs keeps its previous value.
    if (getValueHook)
        valueMs = sanitiseDelayMs (getValueHook());

    repaint();
}

void MsDelayForPhaseControl::endGestureAndClearHooks()
{
    // endGesture runs while the end hook still exists, before the hooks are cleared.
    if (dragging || wheelActive)
        endGesture();

    getValueHook = nullptr;
    setValueHook = nullptr;
    beginGestureHook = nullptr;
    endGestureHook = nullptr;
    dragging = false;
    wheelActive = false;
    // This stops the fade but keeps the hover level where it was.
    hover.animating = false;
}

void MsDelayForPhaseControl::beginGesture()
{
    if (beginGestureHook)
        beginGestureHook();
}

void MsDelayForPhaseControl::endGesture()
{
    if (endGestureHook)
        endGestureHook();
}

float MsDelayForPhaseControl::readValueOr (float fallback) const
{
    return getValueHook ? sanitiseDelayMs (getValueHook()) : fallback;
}

void MsDelayForPhaseControl::setValueFromUser (float ms)
{
    const auto v = sanitiseDelayMs (ms);

    // Drag events that land on the same rounded value don't call the setter again or repaint.
    if (std::abs (v - valueMs) <= sameValue)
        return;

    valueMs = v;

    if (setValueHook)
        setValueHook (v);

    repaint();
}

void MsDelayForPhaseControl::animateHoverTo (float target)
{
    hover.start (target, nowMs());
}

void MsDelayForPhaseControl::tick (juce::uint32 now)
{
    if (hover.animating)
    {
        hover.advance (now, HoverAnimation::Curve::smoothstep);
        repaint();
    }

    if (wheelActive && elapsedMs (now, wheelLastMs) > (juce::uint32) wheelTimeoutMs)
    {
        wheelActive = false;
        endGesture();
    }

    // Polling is skipped while the user is editing, so the owner's readback doesn't fight the
    // edit. Otherwise it runs at most once per 33 ms or more.
    if (dragging || wheelActive || ! getValueHook || elapsedMs (now, lastSyncMs) <= syncIntervalMs)
        return;

    lastSyncMs = now;
    const auto v = sanitiseDelayMs (getValueHook());

    if (std::abs (v - valueMs) > syncThreshold)
    {
        valueMs = v;
        repaint();
    }
}

void MsDelayForPhaseControl::mouseEnter (const juce::MouseEvent&)
{
    animateHoverTo (1.0f);
}

void MsDelayForPhaseControl::mouseExit (const juce::MouseEvent&)
{
    animateHoverTo (0.0f);
}

void MsDelayForPhaseControl::mouseDown (const juce::MouseEvent& e)
{
    // Right-button presses are ignored entirely.
    if (e.mods.isRightButtonDown())
        return;

    // A press closes an open wheel gesture first, so the two gestures never nest.
    if (wheelActive)
    {
        wheelActive = false;
        endGesture();
    }

    valueMs = readValueOr (valueMs);

    // With Alt held, a non-zero value is reset to 0 as one complete gesture, but only if a setter
    // exists. An already-zero value is just snapped locally. No drag starts in either case.
    if (e.mods.isAltDown())
    {
        if (std::abs (valueMs) > sameValue)
        {
            if (setValueHook)
            {
                beginGesture();
                setValueFromUser (0.0f);
                endGesture();
            }
        }
        else
        {
            valueMs = 0.0f;
            repaint();
        }

        return;
    }

    dragStartValue = valueMs;
    dragStartY = e.y;
    // The sensitivity is fixed at the press, so pressing or releasing Shift mid-drag has no
    // effect.
    dragPixels = e.mods.isShiftDown() ? finePixels : normalPixels;
    dragging = true;
    beginGesture();
    repaint();
}

void MsDelayForPhaseControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // Moving up raises the value. At 750 pixels each pixel is 0.008 ms, so 125 pixels up adds 1
    // ms.
    const auto travel = (float) (dragStartY - e.y) * (maxDelayMs / (float) dragPixels);
    setValueFromUser (sanitiseDelayMs (travel + dragStartValue));
}

void MsDelayForPhaseControl::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    dragging = false;

    // The final value is sent once more before the gesture closes.
    if (setValueHook)
        setValueHook (sanitiseDelayMs (valueMs));

    endGesture();
    repaint();
}

void MsDelayForPhaseControl::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! setValueHook)
        return;

    // A double-click during a drag or wheel gesture reuses that gesture. Zeroing the start values
    // makes the gesture continue from 0.
    const auto gestureOpen = dragging || wheelActive;

    if (! gestureOpen)
        beginGesture();

    setValueFromUser (0.0f);
    dragStartValue = 0.0f;
    wheelValue = 0.0f;

    if (! gestureOpen)
        endGesture();
}

void MsDelayForPhaseControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! setValueHook || dragging || wheel.deltaY == 0.0f)
        return;

    // Only the sign of deltaY is used, so each wheel event moves exactly one step whatever its
    // size.
    auto direction = wheel.deltaY >= 0.0f ? 1.0f : -1.0f;

    if (wheel.isReversed)
        direction = -direction;

    if (! wheelActive)
    {
        wheelActive = true;
        wheelValue = readValueOr (valueMs);
        wheelPixels = e.mods.isShiftDown() ? finePixels : normalPixels;
        beginGesture();
    }

    wheelLastMs = nowMs();
    // One step is 6 / 750 = 0.008 ms at normal sensitivity and 6 / 6000 = 0.001 ms at fine. At
    // fine, the shown value moves roughly every ten notches.
    wheelValue = juce::jlimit (0.0f, maxDelayMs, wheelValue + direction * maxDelayMs / (float) wheelPixels);
    const auto v = sanitiseDelayMs (wheelValue);

    // At the normal sensitivity each notch lands on a display step; fine steps keep accumulating.
    if (wheelPixels == normalPixels)
        wheelValue = v;

    setValueFromUser (v);
}

bool MsDelayForPhaseControl::hitTest (int x, int y)
{
    return getLocalBounds().contains (x, y);
}

void MsDelayForPhaseControl::paint (juce::Graphics& g)
{
    // The value is rounded for display, and near-zero values become exactly 0. A zero value uses
    // the grey fill with white text. A hover blends towards the lighter fill, and dragging
    // overrides both. The label reads, for example, "1.25ms".
    auto shown = std::round (valueMs * 100.0f) * 0.01f;
    const auto isZero = std::abs (shown) <= sameValue;

    if (isZero)
        shown = 0.0f;

    auto fill = (isZero ? palette::grey2D : palette::knobWhite)
                    .interpolatedWith (isZero ? palette::grey4C : palette::white, juce::jlimit (0.0f, 1.0f, hover.level));
    auto text = isZero ? palette::white : palette::black;

    if (dragging)
    {
        fill = palette::grey4C;
        text = palette::white;
    }

    g.setColour (fill);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 12.0f);

    g.setColour (text);
    g.setFont (getMediumFont (15.0f));
    g.drawText (juce::String (shown, 2) + "ms", getLocalBounds(), juce::Justification::centred, false);
}
} // namespace orlenk::ui
