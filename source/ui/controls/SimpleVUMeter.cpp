/*
 * A level bar that tick refreshes by polling levelSource. An optional activeSource gates out
 * silence. The level then goes through a peak hold and attack and release smoothing with slew
 * limits. It repaints only when the shown level moves enough or crosses silence. Setting or
 * clearing the sources resets all ballistics.
 */
#include "ui/controls/SimpleVUMeter.h"

#include "ui/controls/AnimationClock.h"
#include "ui/controls/UiMath.h"
#include "ui/lookandfeel/Palette.h"

#include <cmath>

namespace orlenk::ui
{
namespace
{
constexpr float silentLevel = 0.0005f;
constexpr float repaintStep = 0.002f;
// The number of consecutive inactive, quiet ticks before the level is forced to 0.
constexpr int quietTicksToGate = 3;
constexpr float peakHoldSeconds = 0.1f;
constexpr float attackSeconds = 0.04f;
constexpr float releaseSeconds = 0.42f;
constexpr float maxRisePerSecond = 24.0f;
constexpr float maxFallPerSecond = 5.0f;
constexpr float defaultTickSeconds = 1.0f / 60.0f;
constexpr float maxTickSeconds = 0.25f;

float sanitiseLevel (float level) noexcept
{
    if (! std::isfinite (level) || level < 0.0f)
        return 0.0f;

    return juce::jmin (level, 1.0f);
}
} // namespace

SimpleVUMeter::SimpleVUMeter()
    : lastTickMs (nowMs())
{
    setWantsKeyboardFocus (false);
}

void SimpleVUMeter::resetBallistics()
{
    // quietTicks starts at the gate count, so an inactive, quiet source is gated from the first
    // tick. A lastPaintedLevel of -1 makes that first tick repaint.
    quietTicks = quietTicksToGate;
    targetLevel = shownLevel = holdSeconds = 0.0f;
    lastPaintedLevel = -1.0f;
}

void SimpleVUMeter::repaintOnMessageThread()
{
    // Calls made off the message thread update the state without repainting.
    if (juce::MessageManager::existsAndIsCurrentThread())
        repaint();
}

void SimpleVUMeter::setSources (std::function<float()> level, std::function<bool()> active)
{
    levelSource = std::move (level);
    activeSource = std::move (active);
    lastTickMs = nowMs();
    resetBallistics();
    repaintOnMessageThread();
}

void SimpleVUMeter::clearSources()
{
    levelSource = nullptr;
    activeSource = nullptr;
    resetBallistics();
    // A lastTickMs of 0 is read by tick as "no previous tick" and treated as 1/60 s.
    lastTickMs = 0;
    repaintOnMessageThread();
}

void SimpleVUMeter::tick()
{
    if (! levelSource)
        return;

    const auto now = nowMs();

    if (! isVisible())
    {
        // A hidden meter keeps its clock current, so the first visible tick doesn't see a long
        // gap.
        lastTickMs = now;
        return;
    }

    // A 16 ms gap gives dt 0.016. A 1 s stall is capped at 0.25.
    const auto dt = lastTickMs == 0 ? defaultTickSeconds
                                    : juce::jlimit (0.0f, maxTickSeconds, (float) elapsedMs (now, lastTickMs) * 0.001f);
    lastTickMs = now;

    auto level = sanitiseLevel (levelSource());

    if (activeSource)
    {
        if (activeSource() || level > silentLevel)
        {
            quietTicks = 0;
        }
        else
        {
            // Without activeSource the meter is never gated.
            quietTicks = juce::jmin (quietTicks + 1, quietTicksToGate);

            if (quietTicks >= quietTicksToGate)
                level = 0.0f;
        }
    }
    else
    {
        quietTicks = 0;
    }

    targetLevel = level;

    // A rising or equal level rearms a 0.1 s hold. While the hold runs, falls are ignored and the
    // target stays at the shown level, about six ticks at 60 Hz.
    if (targetLevel >= shownLevel)
    {
        holdSeconds = peakHoldSeconds;
    }
    else if (holdSeconds > 0.0f)
    {
        targetLevel = shownLevel;
        holdSeconds = juce::jmax (holdSeconds - dt, 0.0f);
    }

    const auto timeConstant = targetLevel > shownLevel ? attackSeconds : releaseSeconds;
    // At dt 1/60, k is about 0.34 for attack and 0.039 for release. A dt of 0 gives k 0.
    auto k = 1.0f - std::exp (-dt / timeConstant);

    if (! std::isfinite (k))
        k = 1.0f;

    k = juce::jlimit (0.0f, 1.0f, k);

    auto proposed = shownLevel + (targetLevel - shownLevel) * k;
    // Per 1/60 s tick, this caps a rise at 0.4 and a fall at about 0.083.
    proposed = juce::jlimit (shownLevel - maxFallPerSecond * dt, shownLevel + maxRisePerSecond * dt, proposed);
    shownLevel = std::isfinite (proposed) ? juce::jlimit (0.0f, 1.0f, proposed) : 0.0f;

    // Crossing the silence threshold in either direction always repaints, so the bar appears or
    // vanishes even for moves smaller than repaintStep.
    const auto crossedSilence = (shownLevel <= silentLevel) != (lastPaintedLevel <= silentLevel);

    if (crossedSilence || std::abs (shownLevel - lastPaintedLevel) >= repaintStep)
    {
        lastPaintedLevel = shownLevel;
        repaint();
    }
}

// The meter never takes mouse events; they reach whatever lies beneath it.
bool SimpleVUMeter::hitTest (int, int)
{
    return false;
}

void SimpleVUMeter::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (palette::grey2D);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);

    if (shownLevel < 0.0f)
        return;

    const auto level = juce::jmin (shownLevel, 1.0f);

    if (level <= silentLevel)
        return;

    const auto barHeight = h * level;

    // Bars half a pixel high or less are not drawn.
    if (barHeight <= 0.5f)
        return;

    const juce::Rectangle<float> bar (0.0f, h - barHeight, w, barHeight);
    const auto opacity = juce::jlimit (0.0f, 1.0f, 0.18f + 0.82f * smoothstep (level));
    const auto red = withOpacity (palette::meterRed, opacity);
    const auto white = withOpacity (palette::white, opacity);
    const auto span = juce::jmax (h, 1.0f);

    // The gradient runs red at the top to white at the bottom. It holds red for 8 pixels and
    // reaches white by 24 pixels, as fractions of the height; for example, h 200 gives 0.04 and
    // 0.12. The span floor of 1 avoids dividing by 0. Clipped to the bar, the red shows only when
    // the bar reaches within 24 pixels of the top.
    juce::ColourGradient gradient (red, w / 2.0f, 0.0f, white, w / 2.0f, h, false);
    gradient.addColour (juce::jlimit (0.0, 1.0, 8.0 / span), red);
    gradient.addColour (juce::jlimit (0.0, 1.0, 24.0 / span), white);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (bar.getSmallestIntegerContainer());
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (bar, 3.0f);
}
} // namespace orlenk::ui
