#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orlenk::ui
{
// The thin level bar beside a gain fader. Its owner hands it a level source (0..1) and an
// audio-running source and ticks it; the meter applies its own ballistics (40 ms attack, 0.42 s
// release, 0.1 s peak hold, slew limits, silence gate) and repaints only on a visible change.
class SimpleVUMeter : public juce::Component
{
public:
    SimpleVUMeter();

    void setSources (std::function<float()> level, std::function<bool()> active);
    void clearSources();

    // One ballistics step.
    void tick();

    float getShownLevel() const noexcept { return shownLevel; }

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    void resetBallistics();
    void repaintOnMessageThread();

    std::function<float()> levelSource;
    std::function<bool()> activeSource;
    juce::uint32 lastTickMs = 0;
    int quietTicks = 3;
    float targetLevel = 0.0f;
    float shownLevel = 0.0f;
    float holdSeconds = 0.0f;
    float lastPaintedLevel = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleVUMeter)
};
} // namespace orlenk::ui
