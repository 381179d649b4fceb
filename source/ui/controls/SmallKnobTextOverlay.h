#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// The text line over a small knob: the knob's name at rest, its value while the knob is touched,
// held 1.5 s after release and then cross-faded back to the name in 250 ms. The owner calls
// beginInteraction, refreshValueText and endInteraction from the knob's drag and value callbacks
// and tick from its timer. Ignores the mouse.
class SmallKnobTextOverlay : public juce::Component
{
public:
    enum class ValueMode
    {
        frequency, // the knob's own value text, with "hz" unless it ends so or reads off
        percent    // the rounded value and "%"
    };

    enum class State
    {
        idle,
        active,
        released,
        fading
    };

    static constexpr juce::uint32 holdMs = 1500;
    static constexpr juce::uint32 fadeMs = 250;

    SmallKnobTextOverlay();

    void setSlider (juce::Slider* knob) noexcept { slider = knob; }
    void setNameText (const juce::String& text);
    void setValueMode (ValueMode mode) noexcept { valueMode = mode; }

    void beginInteraction();
    void refreshValueText();
    void endInteraction (juce::uint32 now);
    void tick (juce::uint32 now);

    // Back at rest at once: the name shown, no value text, no fade pending.
    void resetToIdle();

    // The text that shows the knob's current value; empty without a knob.
    juce::String computeValueText() const;

    State getState() const noexcept { return state; }
    float getValueAlpha() const noexcept { return valueAlpha; }
    const juce::String& getValueText() const noexcept { return valueText; }

    void paint (juce::Graphics& g) override;

private:
    juce::Slider* slider = nullptr;
    juce::String nameText;
    juce::String valueText;
    ValueMode valueMode = ValueMode::frequency;
    State state = State::idle;
    float valueAlpha = 0.0f;
    juce::uint32 releasedMs = 0;
    juce::uint32 fadeStartMs = 0;
    float fadeFromAlpha = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmallKnobTextOverlay)
};
} // namespace orlenk::ui
