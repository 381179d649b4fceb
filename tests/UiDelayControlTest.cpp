/*
 * Tests MsDelayForPhaseControl, which edits a delay in milliseconds that is kept within 0..6 and
 * rounded to hundredths. DelayRig connects the control's four hooks (read the value, write it,
 * begin a gesture, end a gesture) to a plain float and a log. The tests press, drag, release,
 * wheel and double-click the control, then compare the log's begin and end brackets and the values
 * it wrote. Ticks driven by the rig's VirtualClock cover the throttled pulling of the owner's
 * value, the end of wheel gestures and the hover fade. Rendered images check the pill's colours.
 */
#include "ui/UiTestSupport.h"
#include "ui/controls/MsDelayForPhaseControl.h"
#include "ui/controls/UiMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace orlenk::ui;
using kol::test::ui::mouseEvent;
using kol::test::ui::pixelNear;
using kol::test::ui::VirtualClock;

// A parameter behind the control that records the control's calls, as the host would see them.
struct DelayRig
{
    // Clears the log last so that anything setHooks itself calls does not show in the tests' logs.
    DelayRig()
    {
        control.setSize (120, 32);
        control.setVisible (true);
        // Hook order: getter, setter, gesture begin, gesture end. The setter logs the value with
        // two decimals, such as "set 1.20".
        control.setHooks ([this] { return parameter; },
                          [this] (float v) { parameter = v; log.add ("set " + juce::String (v, 2)); },
                          [this] { log.add ("begin"); },
                          [this] { log.add ("end"); });
        log.clear();
    }

    void press (float y, juce::ModifierKeys mods = kol::test::ui::leftButton)
    {
        // Remembers the press height, because drags and the release give it as the press position
        // and the drag distance is measured from it.
        control.mouseDown (mouseEvent (control, { 60.0f, y }, mods, { 60.0f, y }));
        pressY = y;
    }

    // Only y changes; a smaller y than the press is a drag upward.
    void dragTo (float y) { control.mouseDrag (mouseEvent (control, { 60.0f, y }, kol::test::ui::leftButton, { 60.0f, pressY })); }
    // Releases at the press point, so the release itself adds no movement.
    void release() { control.mouseUp (mouseEvent (control, { 60.0f, pressY }, kol::test::ui::leftButton, { 60.0f, pressY })); }

    // Wheels at the middle of the 120 x 32 control.
    void wheel (float deltaY, juce::ModifierKeys mods = {}, bool reversed = false)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        details.isReversed = reversed;
        control.mouseWheelMove (mouseEvent (control, { 60.0f, 16.0f }, mods), details);
    }

    // Keeps only the begin and end entries, so "begin, set 1.20, end" reads "begin end".
    juce::String gestureLog() const
    {
        juce::StringArray brackets;

        for (const auto& entry : log)
            if (! entry.startsWith ("set"))
                brackets.add (entry);

        return brackets.joinIntoString (" ");
    }

    // The hooks' targets outlive the control, whose destructor still closes an open gesture.
    VirtualClock clock;
    float parameter = 0.0f;
    juce::StringArray log;
    float pressY = 0.0f;
    MsDelayForPhaseControl control;
};
} // namespace

// Non-finite and out-of-range inputs fall to the nearest bound, NaN gives 0, and values round to
// hundredths.
TEST (UiDelayControl, ValuesAreClampedAndRoundedToHundredths)
{
    struct Case
    {
        float in, out;
    };

    const auto inf = std::numeric_limits<float>::infinity();
    const Case cases[] { { 7.5f, 6.0f }, { inf, 6.0f }, { -1.0f, 0.0f }, { -inf, 0.0f }, { std::nanf (""), 0.0f },
                         { 1.234f, 1.23f }, { 1.236f, 1.24f }, { 0.005f, 0.01f }, { 6.0f, 6.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        EXPECT_NEAR (sanitiseDelayMs (c.in), c.out, 1e-6f);

        DelayRig rig;
        rig.parameter = c.in;
        // Swaps in a setter that ignores writes and leaves begin and end empty; getValueMs must
        // apply the same clamping and rounding to what the getter returns.
        rig.control.setHooks ([&] { return rig.parameter; }, [] (float) {}, {}, {});
        EXPECT_NEAR (rig.control.getValueMs(), c.out, 1e-6f);
    }
}

// An Alt-click writes 0 inside its own begin and end and does not start a drag. On a value that is
// already 0 it sends nothing at all.
TEST (UiDelayControl, AltClickResetsOnceAndOnlyWhenNeeded)
{
    DelayRig rig;
    rig.parameter = 2.5f;
    rig.press (16.0f, kol::test::ui::leftWithAlt);
    rig.release();
    EXPECT_EQ (rig.log.joinIntoString (", "), "begin, set 0.00, end");
    EXPECT_EQ (rig.control.getValueMs(), 0.0f);
    EXPECT_FALSE (rig.control.isDragging());

    rig.log.clear();
    rig.press (16.0f, kol::test::ui::leftWithAlt);
    rig.release();
    EXPECT_TRUE (rig.log.isEmpty());
}

// 750 pixels cover the whole 6 ms range, which is 0.008 ms per pixel. For example, 125 pixels up
// from 1 ms gives 1 + 1 = 2. From 3 ms, 900 pixels down would be -4.2 and stops at 0. Several
// drags still make one gesture.
TEST (UiDelayControl, DraggingCoversTheRangeIn750PixelsInsideOneGesture)
{
    struct Case
    {
        const char* name;
        float start;
        std::vector<float> drags; // y positions relative to the press at y = 1000
        float expected;
    };

    const Case cases[] {
        { "750 up reaches 6 ms", 0.0f, { 900.0f, 250.0f }, 6.0f },
        { "further up stays at 6", 0.0f, { 250.0f, -500.0f }, 6.0f },
        { "down below the start stops at 0", 3.0f, { 1200.0f, 1900.0f }, 0.0f },
        { "125 up from 1 ms", 1.0f, { 875.0f }, 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DelayRig rig;
        rig.parameter = c.start;
        rig.press (1000.0f);

        for (auto y : c.drags)
            rig.dragTo (y);

        rig.release();
        EXPECT_NEAR (rig.control.getValueMs(), c.expected, 1e-5f);
        EXPECT_NEAR (rig.parameter, c.expected, 1e-5f);
        EXPECT_EQ (rig.gestureLog(), "begin end");
        // The last write, just before the end, repeats the final value.
        EXPECT_EQ (rig.log[rig.log.size() - 2], "set " + juce::String (c.expected, 2)) << "the value is written once more on release";
    }

    // Shift held at the press makes the full range take 6000 pixels, 0.001 ms per pixel, so 1000
    // pixels up gives 1 ms.
    DelayRig fine;
    fine.press (1000.0f, kol::test::ui::leftWithShift);
    fine.dragTo (0.0f);
    EXPECT_NEAR (fine.control.getValueMs(), 1.0f, 1e-5f) << "6000 pixels with Shift at the press";
}

TEST (UiDelayControl, TheOwnersValueNeverOverwritesAGestureInProgress)
{
    // 25 pixels up from 1 ms is 1 + 25 × 0.008 = 1.2.
    DelayRig rig;
    rig.parameter = 1.0f;
    rig.press (100.0f);
    rig.dragTo (75.0f);
    EXPECT_NEAR (rig.control.getValueMs(), 1.2f, 1e-5f);

    rig.parameter = 0.5f; // an older value arriving from the host
    rig.control.tick (rig.clock.advance (100));
    EXPECT_NEAR (rig.control.getValueMs(), 1.2f, 1e-5f);

    rig.release();
    rig.parameter = 3.0f;
    rig.control.tick (rig.clock.advance (100));
    EXPECT_NEAR (rig.control.getValueMs(), 3.0f, 1e-5f) << "outside gestures the value follows the owner";
}

// The owner's value is pulled no sooner than 33 ms after the last pull. A change that rounds to
// the value already shown causes no repaint.
TEST (UiDelayControl, ValueSyncIsThrottledAndIgnoresTinyChanges)
{
    DelayRig rig;
    // The first tick sets the time of the last pull before the repaint counter is attached, so the
    // 32 and 33 ms steps are measured from it.
    rig.control.tick (rig.clock.advance (100));
    auto& repaints = kol::test::ui::RepaintCounter::attachTo (rig.control);

    rig.parameter = 2.0f;
    rig.control.tick (rig.clock.advance (32));
    EXPECT_EQ (rig.control.getValueMs(), 0.0f) << "not before 33 ms";
    rig.control.tick (rig.clock.advance (1));
    EXPECT_NEAR (rig.control.getValueMs(), 2.0f, 1e-6f);
    EXPECT_EQ (repaints.count, 1);

    // 2.004 rounds to 2.00, which is already shown, so ten ticks over 160 ms repaint nothing.
    rig.parameter = 2.004f; // rounds to the value shown
    for (int i = 0; i < 10; ++i)
        rig.control.tick (rig.clock.advance (16));
    EXPECT_EQ (repaints.count, 1) << "nothing shown changed";
}

// Each notch moves one hundredth whatever its size (0.1 here), so three notches take 1 to 1.03. A
// reversed wheel with a negative delta also counts upward. The wheel gesture stays open until more
// than 250 ms have passed since the last notch.
TEST (UiDelayControl, WheelStepsAndGestures)
{
    DelayRig rig;
    rig.parameter = 1.0f;

    for (int i = 0; i < 3; ++i)
    {
        rig.wheel (0.1f);
        rig.clock.advance (100);
        rig.control.tick (rig.clock.now());
    }

    EXPECT_NEAR (rig.control.getValueMs(), 1.03f, 1e-5f) << "one display step a notch";
    EXPECT_EQ (rig.gestureLog(), "begin") << "notches 100 ms apart form one gesture";

    rig.wheel (-0.1f, {}, true);
    EXPECT_NEAR (rig.control.getValueMs(), 1.04f, 1e-5f) << "reversed wheel";

    rig.control.tick (rig.clock.advance (250));
    EXPECT_EQ (rig.gestureLog(), "begin");
    rig.control.tick (rig.clock.advance (1));
    EXPECT_EQ (rig.gestureLog(), "begin end") << "ends 250 ms after the last notch";

    DelayRig fine;
    fine.parameter = 1.0f;

    // With Shift each notch adds a thousandth. Rounding after each notch would hold the value at
    // 1.00, so the fine steps must build up below the hundredth that getValueMs shows: notch 10
    // reads 1.01 and notch 20 reads 1.02.
    for (int notch = 1; notch <= 20; ++notch)
    {
        fine.wheel (0.1f, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));

        if (notch == 4)
        {
            EXPECT_NEAR (fine.control.getValueMs(), 1.0f, 1e-5f);
        }
        if (notch == 10)
        {
            EXPECT_NEAR (fine.control.getValueMs(), 1.01f, 1e-5f);
        }
        if (notch == 20)
        {
            EXPECT_NEAR (fine.control.getValueMs(), 1.02f, 1e-5f);
        }
    }
}

// A right press with Alt neither resets nor drags. The wheel gesture opened just before stays open
// and keeps its value, 2 + 0.01.
TEST (UiDelayControl, RightPressesDoNothingAtAll)
{
    DelayRig rig;
    rig.parameter = 2.0f;
    rig.wheel (0.1f);
    rig.press (16.0f, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::altModifier));
    rig.dragTo (-100.0f);

    EXPECT_FALSE (rig.control.isDragging());
    EXPECT_TRUE (rig.control.isWheelGestureOpen());
    EXPECT_NEAR (rig.control.getValueMs(), 2.01f, 1e-5f);
    EXPECT_EQ (rig.gestureLog(), "begin");
}

TEST (UiDelayControl, DoubleClickResetsInsideAnOpenGestureOrInItsOwn)
{
    DelayRig idle;
    idle.parameter = 4.0f;
    // Re-hooks so that writes log just "set", and the log can be compared without the value.
    idle.control.setHooks ([&] { return idle.parameter; }, [&] (float v) { idle.parameter = v; idle.log.add ("set"); },
                           [&] { idle.log.add ("begin"); }, [&] { idle.log.add ("end"); });
    // Without an open gesture, a double-click resets to 0 inside a begin and end of its own.
    idle.control.mouseDoubleClick (mouseEvent (idle.control, { 60, 16 }));
    EXPECT_EQ (idle.log.joinIntoString (" "), "begin set end");
    EXPECT_EQ (idle.parameter, 0.0f);

    // The framework's double-click: down, up, down, double-click, up.
    DelayRig rig;
    rig.parameter = 4.0f;
    rig.press (16.0f);
    rig.release();
    rig.press (16.0f);
    rig.control.mouseDoubleClick (mouseEvent (rig.control, { 60, 16 }));
    // The double-click reset to 0 inside the second press's gesture, and the drag continues from
    // there: 10 pixels up × 0.008 = 0.08.
    rig.dragTo (6.0f); // continues from 0
    rig.release();
    EXPECT_NEAR (rig.parameter, 0.08f, 1e-5f);
    EXPECT_EQ (rig.gestureLog(), "begin end begin end");
}

// Clearing the hooks sends end for the open drag and stops it. The drags, release and wheel that
// follow reach no hook.
TEST (UiDelayControl, ClearingTheHooksClosesAnOpenGesture)
{
    DelayRig rig;
    rig.press (16.0f);
    rig.control.endGestureAndClearHooks();
    EXPECT_EQ (rig.gestureLog(), "begin end");
    EXPECT_FALSE (rig.control.isDragging());

    rig.dragTo (-100.0f);
    rig.release();
    rig.wheel (0.1f);
    EXPECT_EQ (rig.gestureLog(), "begin end") << "nothing reaches the dropped hooks";
}

TEST (UiDelayControl, PillColoursFollowValueHoverAndDrag)
{
    struct Case
    {
        const char* name;
        float value;
        bool hover, drag;
        juce::uint32 fill;
    };

    const Case cases[] {
        { "zero", 0.0f, false, false, 0xFF2D2D2D },
        { "zero hovered", 0.0f, true, false, 0xFF4C4C4C },
        { "non-zero", 1.25f, false, false, 0xFFE6E7E8 },
        { "non-zero hovered", 1.25f, true, false, 0xFFFFFFFF },
        { "dragged", 1.25f, true, true, 0xFF4C4C4C },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DelayRig rig;
        rig.parameter = c.value;
        // The first tick after 100 ms pulls the rig's value into the control, so the pill is drawn
        // for that value.
        rig.control.tick (rig.clock.advance (100));

        if (c.hover)
        {
            rig.control.mouseEnter (mouseEvent (rig.control, { 60, 16 }, {}));
            // Hover fades in over 250 ms along a smoothstep curve, which is exactly 0.5 at the
            // midpoint of 125 ms. The second tick finishes the fade.
            rig.control.tick (rig.clock.advance (125));
            EXPECT_NEAR (rig.control.getHoverLevel(), 0.5f, 1e-5f) << "250 ms smoothstep";
            rig.control.tick (rig.clock.advance (125));
        }

        if (c.drag)
            rig.press (16.0f);

        const auto image = kol::test::ui::render (rig.control);
        // (8, 16) lies inside the pill on its left, and the transparent corner pixel shows the
        // corners are rounded.
        EXPECT_TRUE (pixelNear (image, 8, 16, juce::Colour (c.fill)));
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corners";
    }
}
