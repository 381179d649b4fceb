/*
 * Checks the timing, stacking, repaint and drawing behaviour of the fading overlay and the small
 * knob text overlay by driving them with a virtual clock instead of real time. OverlayRig gives
 * each overlay test a parent, a fixed position and a clock. Its tickAfter advances the clock,
 * hands the new time to tick and reads back the alpha, so every expected alpha depends only on
 * elapsed milliseconds. The knob tests bind an InteractiveSlider, begin and end an interaction,
 * and step the same kind of clock through the hold and the cross-fade. Drawing is checked by
 * rendering components to images and then sampling pixels or counting inked ones.
 */
#include "ui/UiTestSupport.h"
#include "ui/controls/EphemeralOverlay.h"
#include "ui/controls/InteractiveSlider.h"
#include "ui/controls/SmallKnobTextOverlay.h"

#include <gtest/gtest.h>

namespace
{
using namespace orlenk::ui;
using kol::test::ui::pixelNear;
using kol::test::ui::VirtualClock;
using KnobState = SmallKnobTextOverlay::State;

// The overlay is added hidden, so it only becomes visible through flash or showPersistent, and the
// parent gives it a child order that the front-placement test reads.
struct OverlayRig
{
    OverlayRig()
    {
        parent.setSize (200, 100);
        parent.addChildComponent (overlay);
        overlay.setBounds (10, 10, 100, 50);
    }

    // Advances the virtual clock by ms, ticks with the resulting time and returns the alpha after
    // that tick; e.g. after flash (50, 300, 0.4f), tickAfter (25) returns about 0.2.
    float tickAfter (juce::uint32 ms)
    {
        overlay.tick (clock.advance (ms));
        return overlay.getAlpha();
    }

    VirtualClock clock;
    juce::Component parent;
    EphemeralOverlay overlay;
};

// Samples the alpha every 10 ms until the overlay hides; counts separate rises from transparent.
int countPulses (OverlayRig& rig)
{
    int pulses = 0;
    // Starts as clear so the first rise counts; a pulse needs alpha above 0.05 after a sample
    // below 0.01, and the gap between the two thresholds keeps one ramp from being counted twice.
    bool wasClear = true;

    // The 1000-sample cap bounds the loop at 10 seconds of virtual time if the overlay never
    // hides.
    for (int i = 0; i < 1000 && rig.overlay.isVisible(); ++i)
    {
        const auto alpha = rig.tickAfter (10);

        if (wasClear && alpha > 0.05f)
            ++pulses;

        wasClear = alpha < 0.01f;
    }

    return pulses;
}
} // namespace

TEST (UiOverlay, FlashRisesAndFallsLinearlyThenHides)
{
    OverlayRig rig;
    rig.overlay.flash (50, 300, 0.4f);
    EXPECT_TRUE (rig.overlay.isVisible());
    // flash only schedules the ramp: alpha stays 0 until the first tick.
    EXPECT_EQ (rig.overlay.getAlpha(), 0.0f);

    struct Step
    {
        juce::uint32 advance;
        float alpha;
        bool visible;
    };

    // Cumulative times are 25, 50, 200, 349 and 350 ms. Halfway up the 50 ms rise gives 0.4 ×
    // 25/50 = 0.2, and the peak comes at 50. Halfway down the 300 ms fall gives 0.4 × 150/300 =
    // 0.2, and one millisecond before the end gives 0.4 × 1/300. At 350 ms the overlay is
    // transparent and hidden.
    const Step timeline[] { { 25, 0.2f, true }, { 25, 0.4f, true }, { 150, 0.2f, true }, { 149, 0.4f / 300.0f, true }, { 1, 0.0f, false } };

    for (const auto& step : timeline)
    {
        // The tolerance is one step of 8-bit alpha.
        EXPECT_NEAR (rig.tickAfter (step.advance), step.alpha, 1.0f / 255.0f);
        EXPECT_EQ (rig.overlay.isVisible(), step.visible);
    }
}

TEST (UiOverlay, FlashVariantsPulseAsOftenAsAskedAndEndHidden)
{
    struct Case
    {
        int fadeIn, fadeOut, repeats, pulses;
    };

    // Each case is fade-in, fade-out, repeats and expected pulses. The last case expects a repeat
    // count of 0 and a negative fade-in to still give one pulse. Zero durations must still show
    // the peak on a sampled tick.
    const Case cases[] { { 50, 300, 1, 1 }, { 40, 60, 3, 3 }, { 0, 0, 1, 1 }, { -5, 0, 0, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fadeIn) + "/" + juce::String (c.fadeOut) + " x" + juce::String (c.repeats));
        OverlayRig rig;
        rig.overlay.flash (c.fadeIn, c.fadeOut, 0.5f, c.repeats);
        EXPECT_EQ (countPulses (rig), c.pulses);
        EXPECT_FALSE (rig.overlay.isVisible());
        EXPECT_EQ (rig.overlay.getAlpha(), 0.0f);
    }

    OverlayRig instant;
    instant.overlay.flash (0, 0, 0.5f);
    instant.tickAfter (16);
    instant.tickAfter (16);
    EXPECT_FALSE (instant.overlay.isVisible()) << "zero durations are over within two ticks";
}

TEST (UiOverlay, PersistentHoldsAndFadeOutStartsFromWhereItIs)
{
    OverlayRig rig;
    // fadeOut on a hidden overlay must not show it.
    rig.overlay.fadeOut();
    EXPECT_FALSE (rig.overlay.isVisible()) << "nothing to fade";

    rig.overlay.flash (50, 300, 0.3f);
    rig.tickAfter (50);
    // Called at the peak of a flash, the persistent show discards the flash and ramps from 0 over
    // 250 ms, so 0.72 × 125/250 = 0.36 after the next 125 ms.
    rig.overlay.showPersistent (0.72f);
    EXPECT_EQ (rig.overlay.getAlpha(), 0.0f) << "persistent restarts from transparent";
    EXPECT_NEAR (rig.tickAfter (125), 0.36f, 1.0f / 255.0f);
    EXPECT_NEAR (rig.tickAfter (125), 0.72f, 1.0f / 255.0f);
    // A persistent level holds however long the ticks run.
    EXPECT_NEAR (rig.tickAfter (5000), 0.72f, 1.0f / 255.0f);
    EXPECT_TRUE (rig.overlay.isVisible());

    // A second showPersistent also restarts from 0: 0.8 × 125/250 = 0.4.
    rig.overlay.showPersistent (0.8f);
    EXPECT_NEAR (rig.tickAfter (125), 0.4f, 1.0f / 255.0f);
    // fadeOut starts from the current 0.4 rather than the target 0.8 and takes 250 ms: 0.2 at 125
    // ms, 0.4/250 at 249 ms, and hidden at 250 ms.
    rig.overlay.fadeOut();
    EXPECT_NEAR (rig.tickAfter (125), 0.2f, 1.0f / 255.0f);
    EXPECT_NEAR (rig.tickAfter (124), 0.4f / 250.0f, 1.0f / 255.0f);
    rig.tickAfter (1);
    EXPECT_FALSE (rig.overlay.isVisible());
}

TEST (UiOverlay, FlashComesToTheFrontWithoutFocusAndIgnoresTheMouse)
{
    OverlayRig rig;
    juce::Component sibling;
    rig.parent.addAndMakeVisible (sibling);
    // The sibling was added after the overlay, so the overlay starts at the back.
    ASSERT_EQ (rig.parent.getIndexOfChildComponent (&rig.overlay), 0);

    rig.overlay.flash (50, 300, 0.2f);
    // flash moves the overlay to the front without taking keyboard focus.
    EXPECT_EQ (rig.parent.getIndexOfChildComponent (&rig.overlay), 1);
    EXPECT_FALSE (rig.overlay.hasKeyboardFocus (false));

    // Both flags start true, so only the overlay's own settings can make the checks pass.
    bool clicks = true, childClicks = true;
    rig.overlay.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
}

TEST (UiOverlay, TicksThatMoveNothingPaintNothing)
{
    OverlayRig rig;
    auto& repaints = kol::test::ui::RepaintCounter::attachTo (rig.overlay);

    // A hidden overlay's tick must not repaint.
    rig.tickAfter (16);
    EXPECT_EQ (repaints.count, 0) << "hidden";

    rig.overlay.showPersistent (0.5f);
    // 300 ms is past the 250 ms persistent ramp, so the overlay is holding when the count is
    // reset.
    rig.tickAfter (300);
    repaints.count = 0;

    for (int i = 0; i < 20; ++i)
        rig.tickAfter (16);

    EXPECT_EQ (repaints.count, 0) << "holding";

    rig.overlay.fadeOut();
    repaints.count = 0;
    // Fading changes alpha on every tick, so at least one repaint must follow.
    rig.tickAfter (16);
    EXPECT_GT (repaints.count, 0) << "fading";
}

TEST (UiOverlay, PaintsAFlatFillOrAPanel)
{
    struct Case
    {
        const char* name;
        float radius;
        RoundedCorners corners;
        bool panel;
        juce::uint32 corner, centre;
    };

    const RoundedCorners all {};
    const RoundedCorners oneSquare { true, true, false, true };

    // Radius 12 leaves the top-left pixel outside the rounding and clear, while radius 0 fills it.
    // The one-square flag set does not affect the top-left corner, so that corner stays clear on
    // the panel too.
    const Case cases[] {
        { "rounded fill", 12.0f, all, false, 0x00000000, 0x33FFFFFF },
        { "radius 0", 0.0f, all, false, 0x33FFFFFF, 0x33FFFFFF },
        { "panel with one square corner", 12.0f, oneSquare, true, 0x00000000, 0x33FFFFFF },
        { "panel", 12.0f, all, true, 0x00000000, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EphemeralOverlay overlay;
        overlay.setSize (100, 50);
        overlay.cornerRadius = c.radius;
        overlay.corners = c.corners;
        overlay.panelStyle = c.panel;
        const auto image = kol::test::ui::render (overlay);

        EXPECT_TRUE (pixelNear (image, 0, 0, juce::Colour (c.corner)));

        // A centre of 0 marks the panel case, whose dark fill is checked only for near-opaque
        // alpha.
        if (c.centre != 0)
            EXPECT_TRUE (pixelNear (image, 50, 25, juce::Colour (c.centre)));
        else
            EXPECT_GT (image.getPixelAt (50, 25).getAlpha(), 230) << "the dark panel";
    }

    // The square corner of a flat fill with one corner flag off.
    EphemeralOverlay overlay;
    // With the default radius and the third corner flag off, the bottom-right pixel is filled
    // while the rounded top-right stays clear.
    overlay.setSize (100, 50);
    overlay.corners = oneSquare;
    const auto image = kol::test::ui::render (overlay);
    EXPECT_TRUE (pixelNear (image, 99, 49, juce::Colour (0x33FFFFFFu)));
    EXPECT_EQ (image.getPixelAt (99, 0).getAlpha(), 0);
}

TEST (UiKnobOverlay, ValueTextsFollowTheModeAndTheKnobsOwnText)
{
    struct Case
    {
        const char* name;
        SmallKnobTextOverlay::ValueMode mode;
        std::function<juce::String (double)> text;
        double value;
        const char* expected;
    };

    using Mode = SmallKnobTextOverlay::ValueMode;
    // Builds a text function that returns the given string whatever the value.
    const auto says = [] (const char* t) { return [t] (double) { return juce::String (t); }; };

    // Percent mode shows the raw value rounded half to even, not its share of the 0 to 20000
    // range, and never uses the knob's text. Frequency mode upper-cases any trimmed spelling of
    // off and appends hz to a bare number. It keeps text that already carries hz in any case, only
    // trimmed.
    const Case cases[] {
        { "percent rounds half up to even", Mode::percent, nullptr, 99.5, "100%" },
        { "percent rounds half down to even", Mode::percent, nullptr, 98.5, "98%" },
        { "percent ignores the knob text", Mode::percent, says ("ignored"), 42.2, "42%" },
        { "off", Mode::frequency, says ("off"), 0.0, "OFF" },
        { "Off", Mode::frequency, says (" Off "), 0.0, "OFF" },
        { "bare number", Mode::frequency, says ("440"), 440.0, "440hz" },
        { "already hz", Mode::frequency, says ("1.2 kHz"), 1200.0, "1.2 kHz" },
        { "already HZ, trimmed", Mode::frequency, says ("  500HZ "), 500.0, "500HZ" },
        { "no text function", Mode::frequency, nullptr, 440.5, "440hz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        InteractiveSlider knob;
        knob.setRange (0.0, 20000.0);
        knob.setValue (c.value, juce::dontSendNotification);
        knob.textFromValueFunction = c.text;

        SmallKnobTextOverlay overlay;
        overlay.setValueMode (c.mode);
        EXPECT_EQ (overlay.computeValueText(), "") << "no knob bound";
        overlay.setSlider (&knob);
        EXPECT_EQ (overlay.computeValueText(), c.expected);
    }
}

TEST (UiKnobOverlay, ValueHoldsOneAndAHalfSecondsThenCrossFadesToTheName)
{
    VirtualClock clock;
    InteractiveSlider knob;
    knob.setRange (0.0, 100.0);
    SmallKnobTextOverlay overlay;
    overlay.setSlider (&knob);
    overlay.setValueMode (SmallKnobTextOverlay::ValueMode::percent);

    overlay.beginInteraction();
    knob.setValue (40.0);
    // refreshValueText reads the knob only between beginInteraction and endInteraction.
    overlay.refreshValueText();
    EXPECT_EQ (overlay.getValueText(), "40%");

    overlay.endInteraction (clock.now());
    knob.setValue (70.0);
    overlay.refreshValueText();
    EXPECT_EQ (overlay.getValueText(), "40%") << "only refreshed while the knob is held";

    struct Step
    {
        juce::uint32 advance;
        KnobState state;
        float valueAlpha;
    };

    // Cumulative times after release are 1499, 1500, 1625 and 1750 ms. The value holds at full
    // alpha for 1500 ms, then cross-fades to the name over 250 ms, reaching 0.5 halfway, and the
    // state returns to idle.
    const Step timeline[] { { 1499, KnobState::released, 1.0f }, { 1, KnobState::fading, 1.0f },
                            { 125, KnobState::fading, 0.5f }, { 125, KnobState::idle, 0.0f } };

    for (const auto& step : timeline)
    {
        overlay.tick (clock.advance (step.advance));
        EXPECT_EQ (overlay.getState(), step.state);
        EXPECT_NEAR (overlay.getValueAlpha(), step.valueAlpha, 1e-5f);
    }

    // Grabbing again inside the hold keeps the value up without a dip.
    overlay.beginInteraction();
    overlay.endInteraction (clock.now());
    overlay.tick (clock.advance (1000));
    // Grabbing 1000 ms into the new hold returns straight to active, and 1000 ms later the hold
    // has still not timed out.
    overlay.beginInteraction();
    overlay.tick (clock.advance (1000));
    EXPECT_EQ (overlay.getState(), KnobState::active);
    EXPECT_EQ (overlay.getValueAlpha(), 1.0f);

    auto& repaints = kol::test::ui::RepaintCounter::attachTo (overlay);
    // The overlay is made visible so that any repaint would be counted; an active knob whose value
    // is still must not repaint on tick.
    overlay.setVisible (true);
    repaints.count = 0;
    overlay.tick (clock.advance (16));
    EXPECT_EQ (repaints.count, 0) << "held, nothing moves";
}

TEST (UiKnobOverlay, DrawsTheNameAtRestAndTheValueWhileTouched)
{
    InteractiveSlider knob;
    knob.setRange (0.0, 100.0);
    knob.setValue (50.0);
    SmallKnobTextOverlay overlay;
    overlay.setSize (64, 16);
    overlay.setSlider (&knob);
    overlay.setNameText ("mix");
    overlay.setValueMode (SmallKnobTextOverlay::ValueMode::percent);

    // At rest the name is drawn; beginInteraction alone switches the drawn text to the value, with
    // no tick in between.
    const auto atRest = kol::test::ui::render (overlay);
    overlay.beginInteraction();
    const auto touched = kol::test::ui::render (overlay);

    EXPECT_GT (kol::test::ui::countInkedPixels (atRest), 0);
    EXPECT_GT (kol::test::ui::countInkedPixels (touched), kol::test::ui::countInkedPixels (atRest)) << "\"50%\" has more ink than \"mix\"";
}
