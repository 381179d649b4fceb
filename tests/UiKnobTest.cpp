/*
 * Checks rotary knobs in two areas: drag behaviour and drawing. On the drag side,
 * InteractiveSlider is expected to cover its range in 500 pixels, or 4000 with Shift, switching
 * smoothly mid-drag, to ignore input while disabled, and to show no text box. Knob sets up the
 * slider under test, and dragUp feeds it a synthetic press, a series of upward drags with per-step
 * modifiers, and a release. renderKnob draws a plain juce::Slider with a chosen look-and-feel,
 * value and rotary arc. The rendered image is checked for the bitmap knob's fitting, its half-turn
 * rotation and its fallback when the bitmap is missing, and for the vector knob's pointer angle.
 */
#include "ui/UiTestSupport.h"
#include "ui/controls/IOVerticalSlider.h"
#include "ui/controls/InteractiveSlider.h"
#include "ui/lookandfeel/OrlenkWhiteSmallKnobVectorLNF.h"
#include "ui/lookandfeel/PhatLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace orlenk::ui;
using kol::test::ui::mouseEvent;
using kol::test::ui::pixelNear;
using kol::test::ui::render;

// An 80 × 80 rotary slider over 0–1, so drag travel maps directly onto fractions of the range.
struct Knob : InteractiveSlider
{
    Knob()
    {
        setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        setRange (0.0, 1.0);
        setSize (80, 80);
        setVisible (true);
    }
};

// Presses at the centre, then drags through the given upward travels, each with its modifiers.
template <typename SliderType>
void dragUp (SliderType& slider, std::initializer_list<std::pair<float, juce::ModifierKeys>> steps)
{
    // Every event reports this point as its mouse-down position, and the drag distance is measured
    // from it as y decreases.
    const juce::Point<float> start (40.0f, 150.0f);
    // Dereferences the first step, so `steps` must not be empty. Its modifiers are also used for
    // the release.
    slider.mouseDown (mouseEvent (slider, start, steps.begin()->second, start));

    auto y = start.y;

    for (const auto& [travel, mods] : steps)
    {
        // Travel is cumulative: each step moves up by its own amount from where the previous one
        // ended.
        y -= travel;
        slider.mouseDrag (mouseEvent (slider, { start.x, y }, mods, start));
    }

    slider.mouseUp (mouseEvent (slider, { start.x, y }, steps.begin()->second, start));
}

juce::Image renderKnob (juce::LookAndFeel& lookAndFeel, int w, int h, double value, float start, float end)
{
    // A plain juce::Slider is used, so only the look-and-feel's drawing is exercised. The
    // look-and-feel is detached before return, and the rendered image stays valid.
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&lookAndFeel);
    knob.setRange (0.0, 1.0);
    knob.setValue (value, juce::dontSendNotification);
    knob.setRotaryParameters (start, end, true);
    knob.setSize (w, h);
    knob.setVisible (true);
    auto image = render (knob);
    knob.setLookAndFeel (nullptr);
    return image;
}
} // namespace

TEST (UiKnob, DragTravelForTheFullRangeFollowsShiftAndChangingItMidDragContinuesSmoothly)
{
    const auto plain = kol::test::ui::leftButton;
    const auto fine = kol::test::ui::leftWithShift;

    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<float, juce::ModifierKeys>> steps;
        double expected;
    };

    // The expected values assume each step adds travel/500, or travel/4000 with Shift, to the
    // value reached so far. For example, 250 plain gives 0.5, then 400 fine adds 0.1 for 0.6. A
    // zero-travel step changes only the modifiers.
    const Case cases[] {
        { "500 pixels", { { 250.0f, plain }, { 250.0f, plain } }, 1.0 },
        { "250 pixels", { { 250.0f, plain } }, 0.5 },
        { "4000 pixels with Shift", { { 2000.0f, fine }, { 2000.0f, fine } }, 1.0 },
        { "400 pixels with Shift", { { 400.0f, fine } }, 0.1 },
        { "Shift pressed half-way", { { 250.0f, plain }, { 0.0f, fine }, { 400.0f, fine } }, 0.6 },
        { "Shift released half-way", { { 400.0f, fine }, { 0.0f, plain }, { 100.0f, plain } }, 0.3 },
        { "Shift twice", { { 100.0f, plain }, { 800.0f, fine }, { 100.0f, plain } }, 0.6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Knob knob;
        // Records the largest change between consecutive value callbacks during the drag.
        double lastValue = 0.0, largestStep = 0.0;
        knob.onValueChange = [&]
        {
            largestStep = juce::jmax (largestStep, std::abs (knob.getValue() - lastValue));
            lastValue = knob.getValue();
        };

        dragUp (knob, c.steps);
        EXPECT_NEAR (knob.getValue(), c.expected, 1e-3);
        // The biggest single plain step is 250 pixels, which is 0.5. Re-reading all travel at the
        // new scale would break this, for example 400 fine pixels read as plain jump from 0.1 to
        // 0.8.
        EXPECT_LE (largestStep, 0.5 + 1e-6) << "no event jumps further than its own travel";
    }
}

TEST (UiKnob, DisabledKnobsIgnoreDragsAndDoubleClicks)
{
    Knob knob;
    knob.setValue (0.5);
    knob.setDoubleClickReturnValue (true, 0.2);

    // While enabled, a double-click returns the knob to 0.2.
    knob.mouseDoubleClick (mouseEvent (knob, { 40, 40 }));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.2);

    knob.setValue (0.5);
    // Disabled, both a 200-pixel drag (worth 0.4) and a double-click must leave 0.5 untouched.
    knob.setEnabled (false);
    dragUp (knob, { { 200.0f, kol::test::ui::leftButton } });
    knob.mouseDoubleClick (mouseEvent (knob, { 40, 40 }));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
}

TEST (UiKnob, KnobsHaveNoTextBox)
{
    Knob knob;
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE (knob.isTextBoxEditable());
}

TEST (UiKnob, BitmapKnobIsFittedCentredAndRotatedByTheValue)
{
    PhatLookAndFeel lookAndFeel;
    // The bitmap must load and be 121 pixels wide.
    ASSERT_TRUE (lookAndFeel.knobImage.isValid());
    EXPECT_EQ (lookAndFeel.knobImage.getWidth(), 121);

    const auto pi = juce::MathConstants<float>::pi;
    // The arc runs from 0 to π, so values 0 and 1 are half a turn apart. In a 200 × 100 area the
    // knob should occupy x 50–150, leaving columns 45 and 155 empty.
    const auto upright = renderKnob (lookAndFeel, 200, 100, 0.0, 0.0f, pi);
    const auto turned = renderKnob (lookAndFeel, 200, 100, 1.0, 0.0f, pi);

    // Sized by the smaller side and centred: nothing left or right of the middle 100 pixels.
    for (int y = 0; y < 100; y += 3)
    {
        EXPECT_EQ (upright.getPixelAt (45, y).getAlpha(), 0);
        EXPECT_EQ (upright.getPixelAt (155, y).getAlpha(), 0);
    }

    // The bitmap holds what turns (knurl grooves and pointer, about a third of the disc); the lit
    // knob body under it belongs to the background.
    EXPECT_GT (kol::test::ui::countInkedPixels (upright), 1200);

    // Half a turn maps every pixel to its mirror through the centre.
    int mismatches = 0, compared = 0;

    // The 18 × 18 grid gives 324 samples. Each is compared with its reflection through the centre
    // (199 − x, 99 − y). A sample mismatches if alpha differs by more than 40 or brightness by
    // more than 0.2. Fewer than 16 mismatches (324 / 20) are allowed for resampling.
    for (int y = 5; y < 95; y += 5)
        for (int x = 55; x < 145; x += 5)
        {
            const auto a = upright.getPixelAt (x, y);
            const auto b = turned.getPixelAt (199 - x, 99 - y);
            ++compared;

            if (std::abs ((int) a.getAlpha() - (int) b.getAlpha()) > 40 || std::abs (a.getBrightness() - b.getBrightness()) > 0.2f)
                ++mismatches;
        }

    EXPECT_LT (mismatches, compared / 20);
}

TEST (UiKnob, BitmapKnobWithoutItsImageFallsBackToTheStandardKnob)
{
    PhatLookAndFeel lookAndFeel;
    // With the bitmap emptied, the knob must still draw more than 100 pixels over a 2.5–8.5 rad
    // arc.
    lookAndFeel.knobImage = {};
    EXPECT_GT (kol::test::ui::countInkedPixels (renderKnob (lookAndFeel, 80, 80, 0.3, 2.5f, 8.5f)), 100);
}

TEST (UiKnob, VectorKnobPointerSwingsSymmetricallyAboutTheTop)
{
    struct Case
    {
        float start, end;
        double value;
        float expectedAngle; // screen angle of the dot, 0 pointing right, -pi/2 up
    };

    const auto pi = juce::MathConstants<float>::pi;
    // The first arc spans 1.6π centred on 2π, so 0.5 points up and the ends sit 0.8π either side.
    // The second spans 3 rad centred at 2π − 0.5, yet the pointer is expected at ±1.5 from
    // straight up, so the swing is recentred on the top.
    const Case cases[] {
        { 1.2f * pi, 2.8f * pi, 0.5, -pi / 2.0f },
        { 1.2f * pi, 2.8f * pi, 0.0, -pi / 2.0f - 0.8f * pi },
        { 1.2f * pi, 2.8f * pi, 1.0, -pi / 2.0f + 0.8f * pi },
        // -2 .. 1 rad, in the non-negative angles that the framework's slider accepts.
        { 2.0f * pi - 2.0f, 2.0f * pi + 1.0f, 0.0, -pi / 2.0f - 1.5f },
        { 2.0f * pi - 2.0f, 2.0f * pi + 1.0f, 1.0, -pi / 2.0f + 1.5f },
    };

    auto& lookAndFeel = whiteSmallKnobLnf();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " .. " + juce::String (c.end) + " at " + juce::String (c.value));
        const auto image = renderKnob (lookAndFeel, 100, 140, c.value, c.start, c.end);

        // A 100-pixel disc centred at (50, 70); the dot 31.25 pixels out, 6.25 pixels in radius.
        const auto dot = juce::Point<float> (50.0f, 70.0f).getPointOnCircumference (31.25f, c.expectedAngle + pi / 2.0f);
        EXPECT_TRUE (pixelNear (image, juce::roundToInt (dot.x), juce::roundToInt (dot.y), juce::Colour (0xFF2D2D2Du), 8));

        const auto across = juce::Point<float> (50.0f, 70.0f).getPointOnCircumference (31.25f, c.expectedAngle + pi / 2.0f + pi);
        // The point opposite the dot must show the disc colour, which rules out a pointer drawn at
        // the wrong end.
        EXPECT_TRUE (pixelNear (image, juce::roundToInt (across.x), juce::roundToInt (across.y), juce::Colour (0xFFE6E7E8u)));

        // In 100 × 140 the 100-pixel disc spans y 20–120, so y 10 and 130 lie outside it.
        EXPECT_EQ (image.getPixelAt (50, 10).getAlpha(), 0) << "sized by the narrower side";
        EXPECT_EQ (image.getPixelAt (50, 130).getAlpha(), 0);
    }
}
