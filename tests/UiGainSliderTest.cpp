/*
 * Checks IOVerticalSlider, a vertical gain fader, through its geometry, hit test, mouse handlers,
 * tick-driven animations and text readout. Fader sets a −30 to +30 dB range at 0 dB, a one-decimal
 * dB formatter and an 80 × 298 size. press, dragTo and release give every event the mouse-down
 * origin onTrack, so drag travel is measured from that point. The animation tests drive tick with
 * a VirtualClock, which makes the hold and fade timings exact.
 */
#include "ui/UiTestSupport.h"
#include "ui/controls/IOVerticalSlider.h"
#include "ui/controls/UiMath.h"
#include "ui/controls/ValueText.h"

#include <gtest/gtest.h>

namespace
{
using namespace orlenk::ui;
using kol::test::ui::mouseEvent;
using kol::test::ui::pixelNear;
using kol::test::ui::VirtualClock;
using Readout = IOVerticalSlider::Readout;

struct Fader : IOVerticalSlider
{
    Fader() : IOVerticalSlider ("IN")
    {
        setRange (-30.0, 30.0);
        setValue (0.0, juce::dontSendNotification);
        textFromValueFunction = [] (double v) { return juce::String (v, 1) + " dB"; };
        setSize (80, 298);
        setVisible (true);
    }
};

// A point inside the track column of the default fader, used both as the press position and as the
// drag origin.
const juce::Point<float> onTrack { 40.0f, 100.0f };

void press (Fader& fader, juce::ModifierKeys mods = kol::test::ui::leftButton)
{
    fader.mouseDown (mouseEvent (fader, onTrack, mods, onTrack));
}

void dragTo (Fader& fader, float y, juce::ModifierKeys mods = kol::test::ui::leftButton)
{
    fader.mouseDrag (mouseEvent (fader, { onTrack.x, y }, mods, onTrack));
}

void release (Fader& fader)
{
    fader.mouseUp (mouseEvent (fader, onTrack, kol::test::ui::leftButton, onTrack));
}
} // namespace

TEST (UiGainSlider, LayoutFollowsSizeAndLabelHeight)
{
    struct Case
    {
        int w, h, labelHeight;
        int thumb, top, height, column;
        juce::Rectangle<int> textBox;
    };

    // The expected values centre the 60-pixel track column and the 80-pixel text box in the width.
    // For example, (100 − 60) / 2 = 20 and (100 − 80) / 2 = 10, while a 61-pixel width gives (61 −
    // 80) / 2, which truncates to −9. Heights of 60 and 40 leave no track, so top and height are
    // 0.
    const Case cases[] {
        { 80, 298, 16, 14, 30, 176, 10, { 0, 206, 80, 60 } },
        { 100, 200, 20, 17, 33, 71, 20, { 10, 104, 80, 60 } },
        { 80, 60, 16, 14, 0, 0, 10, { 0, -32, 80, 60 } },
        { 80, 40, 16, 14, 0, 0, 10, { 0, -42, 80, 60 } },
        { 61, 298, 6, 6, 22, 194, 0, { -9, 216, 80, 60 } }, // 0.75 × 6 rounds half to even
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + ", label " + juce::String (c.labelHeight));
        IOVerticalSlider fader ("OUT");
        fader.setSize (c.w, c.h);
        fader.setLabelFontHeight (c.labelHeight);
        const auto geometry = fader.getGeometry();

        EXPECT_EQ (geometry.thumbRadius, c.thumb);
        EXPECT_EQ (geometry.trackTop, c.top);
        EXPECT_EQ (geometry.trackHeight, c.height);
        EXPECT_EQ (geometry.trackBottom, c.top + c.height);
        EXPECT_EQ (geometry.columnX, c.column);
        EXPECT_EQ (geometry.textBox, c.textBox);

        // The look-and-feel layout must match getGeometry and reserve no text box area.
        const auto layout = fader.getLookAndFeel().getSliderLayout (fader);
        EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (c.column, c.top, 60, c.height));
        EXPECT_TRUE (layout.textBoxBounds.isEmpty());
        EXPECT_EQ (fader.getLookAndFeel().getSliderThumbRadius (fader), c.thumb);
    }
}

TEST (UiGainSlider, OnlyTheTrackColumnTakesTheMouse)
{
    Fader fader; // column 10..69, track 30..205, thumb radius 14

    struct Case
    {
        int x, y;
        bool hit;
    };

    // x must fall in the column 10..69. Vertically, the track is extended by the thumb radius: 30
    // − 14 = 16 is the first row that hits and 206 + 14 = 220 the first that misses.
    const Case cases[] { { 10, 16, true }, { 69, 219, true }, { 9, 100, false }, { 70, 100, false },
                         { 40, 15, false }, { 40, 220, false }, { 40, 250, false } };

    for (const auto& c : cases)
        EXPECT_EQ (fader.hitTest (c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST (UiGainSlider, ClicksDoNotJumpAndDragsMoveByRelativeTravel)
{
    struct Case
    {
        const char* name;
        std::function<void (Fader&)> gesture;
        double expected;
    };

    const auto fine = kol::test::ui::leftWithShift;

    // The expected values imply 0.12 dB per pixel, e.g. 250 × 0.12 = 30 and −125 × 0.12 = −15, and
    // one eighth of that with Shift: 400 × 0.015 = 6. In the mid-drag row, the first 50 pixels
    // count at full rate (6 dB) and the next 400 at the fine rate (6 dB), for a total of 12.
    const Case cases[] {
        { "click only", [] (Fader& f) { press (f); release (f); }, 0.0 },
        { "250 up", [] (Fader& f) { press (f); dragTo (f, onTrack.y - 250.0f); release (f); }, 30.0 },
        { "125 down", [] (Fader& f) { press (f); dragTo (f, onTrack.y + 125.0f); release (f); }, -15.0 },
        { "400 up with Shift", [=] (Fader& f) { press (f, fine); dragTo (f, onTrack.y - 400.0f, fine); release (f); }, 6.0 },
        { "Shift pressed mid-drag", [=] (Fader& f) { press (f); dragTo (f, onTrack.y - 50.0f); dragTo (f, onTrack.y - 50.0f, fine); dragTo (f, onTrack.y - 450.0f, fine); release (f); }, 12.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fader fader;
        c.gesture (fader);
        EXPECT_NEAR (fader.getValue(), c.expected, 1e-3);
    }
}

TEST (UiGainSlider, ReadoutShowsTheValueWhileTouchedThenFadesBackToTheName)
{
    VirtualClock clock;
    Fader fader;
    EXPECT_EQ (fader.getShownText(), "IN");

    press (fader);
    // One pixel up is 0.12 dB, which the one-decimal formatter shows as 0.1 dB.
    dragTo (fader, onTrack.y - 1.0f);
    EXPECT_EQ (fader.getReadoutState(), Readout::held);
    EXPECT_EQ (fader.getShownText(), "0.1 dB");

    release (fader);
    EXPECT_EQ (fader.getReadoutState(), Readout::released);

    struct Step
    {
        juce::uint32 advance;
        Readout state;
        bool showingValue;
        float alpha;
    };

    // The advances add up from release. The value stays shown for 1500 ms, then fades out linearly
    // over 250 ms, reaching half alpha at 125. It then switches to the name at zero alpha and
    // fades the name back in over another 250 ms before going idle.
    const Step timeline[] {
        { 1499, Readout::released, true, 1.0f },
        { 1, Readout::fadingOut, true, 1.0f },
        { 125, Readout::fadingOut, true, 0.5f },
        { 125, Readout::fadingIn, false, 0.0f },
        { 125, Readout::fadingIn, false, 0.5f },
        { 125, Readout::idle, false, 1.0f },
    };

    for (const auto& step : timeline)
    {
        fader.tick (clock.advance (step.advance));
        SCOPED_TRACE ("after " + juce::String (step.advance));
        EXPECT_EQ (fader.getReadoutState(), step.state);
        EXPECT_EQ (fader.isShowingValue(), step.showingValue);
        EXPECT_NEAR (fader.getTextAlpha(), step.alpha, 1e-5f);
    }

    EXPECT_EQ (fader.getShownText(), "IN");
}

TEST (UiGainSlider, PressingAgainInsideTheHoldOrTheFadeShowsTheValueAtFullOpacity)
{
    // 1000 ms falls in the hold, 1600 in the fade-out and 1800 in the fade-in. The 16 ms ticks end
    // at 1008, 1600 and 1808, and each of these stays in the same phase.
    for (const juce::uint32 pressAfter : { 1000u, 1600u, 1800u })
    {
        SCOPED_TRACE (pressAfter);
        VirtualClock clock;
        Fader fader;
        press (fader);
        release (fader);

        for (juce::uint32 t = 0; t < pressAfter; t += 16)
            fader.tick (clock.advance (16));

        press (fader);
        fader.tick (clock.advance (16));
        EXPECT_EQ (fader.getReadoutState(), Readout::held);
        EXPECT_TRUE (fader.isShowingValue());
        EXPECT_EQ (fader.getTextAlpha(), 1.0f);
    }
}

TEST (UiGainSlider, ThumbGrowsWithSmoothstepAndShrinksWhenDisabled)
{
    VirtualClock clock;
    Fader fader;

    // Hover growth is smoothstepped over 250 ms. At 125 ms, smoothstep(0.5) = 0.5, and at 250 ms
    // the level is exactly 1.
    fader.mouseEnter (mouseEvent (fader, onTrack, {}));
    fader.tick (clock.advance (125));
    EXPECT_NEAR (fader.getHoverLevel(), 0.5f, 1e-5f);
    fader.tick (clock.advance (62));
    EXPECT_NEAR (fader.getHoverLevel(), smoothstep (187.0f / 250.0f), 1e-5f);
    fader.tick (clock.advance (63));
    EXPECT_EQ (fader.getHoverLevel(), 1.0f);

    // Disabling shrinks the thumb back over the same 250 ms and stops any later hover from growing
    // it.
    fader.setEnabled (false);
    fader.tick (clock.advance (125));
    EXPECT_NEAR (fader.getHoverLevel(), 0.5f, 1e-5f);
    fader.tick (clock.advance (125));
    EXPECT_EQ (fader.getHoverLevel(), 0.0f);

    fader.mouseEnter (mouseEvent (fader, onTrack, {}));
    fader.tick (clock.advance (250));
    EXPECT_EQ (fader.getHoverLevel(), 0.0f) << "a disabled fader does not grow";
}

TEST (UiGainSlider, ThumbSitsAtTheValueAndIdleTicksPaintNothing)
{
    struct Case
    {
        double value;
        int centreY;
    };

    // −30 dB sits at the track bottom (30 + 176 = 206), +30 dB at the track top, and 0 dB midway
    // at 118.
    const Case cases[] { { -30.0, 206 }, { 0.0, 118 }, { 30.0, 30 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        Fader fader;
        fader.setValue (c.value, juce::dontSendNotification);
        const auto image = kol::test::ui::render (fader);

        // A 24-pixel white disc at rest.
        EXPECT_TRUE (pixelNear (image, 40, c.centreY, juce::Colours::white));
        EXPECT_TRUE (pixelNear (image, 40 + 10, c.centreY, juce::Colours::white));
        // 14 pixels from the centre lies beyond the resting disc, so this pixel must be nearly
        // transparent.
        EXPECT_LT (image.getPixelAt (40 + 14, c.centreY).getAlpha(), 20);
    }

    VirtualClock clock;
    Fader fader;
    auto& repaints = kol::test::ui::RepaintCounter::attachTo (fader);

    for (int i = 0; i < 10; ++i)
        fader.tick (clock.advance (16));

    // With no hover, press or fade in progress, ticking must not ask for any repaint.
    EXPECT_EQ (repaints.count, 0);
}

TEST (UiGainSlider, NegativeZeroLosesItsSign)
{
    struct Case
    {
        const char* in;
        const char* out;
    };

    // Only a number whose digits are all zero loses its minus sign, with a comma decimal separator
    // as well. "-.0" has no leading digit and is left alone, and in "-0 Hz 5" only the leading
    // number is judged.
    const Case cases[] {
        { "-0.0 dB", "0.0 dB" }, { "-0", "0" }, { "-0,00dB", "0,00dB" }, { "-0.00", "0.00" },
        { "-0.1 dB", "-0.1 dB" }, { "-1.0 dB", "-1.0 dB" }, { "-.0 dB", "-.0 dB" }, { "-00.05", "-00.05" },
        { "0.0 dB", "0.0 dB" }, { "-0 Hz 5", "0 Hz 5" }, { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (stripNegativeZero (c.in), c.out) << c.in;
}
