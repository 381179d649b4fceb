/*
 * Checks BarButton's drawing and behaviour in two ways: it renders the button to an image and
 * samples pixels, and it drives the hover fade by hand with a VirtualClock and direct
 * timerCallback calls. A subclass overrides isShownOnScreen, so the fade can run without a window,
 * and a test can switch it off screen mid-fade. The cases cover style colours for plain, filled,
 * adaptive and role variants, and the linear fade and its reversal across the clock counter's
 * wrap. They also cover the menu hover lock, right clicks and key presses, corner rounding, the
 * hover ring and the caption's inset area.
 */
#include "ui/UiTestSupport.h"
#include "ui/controls/BarButton.h"
#include "ui/lookandfeel/EmbeddedFonts.h"

#include <gtest/gtest.h>

namespace
{
using namespace orlenk::ui;
using kol::test::ui::mouseEvent;
using kol::test::ui::pixelNear;
using kol::test::ui::render;
using kol::test::ui::VirtualClock;

// A button that counts as on screen, so its hover fade runs without a window.
struct OnScreenBarButton : BarButton
{
    // All pixel positions in these tests assume this 120 by 48 size, with a single bold "I" as the
    // caption.
    OnScreenBarButton() : BarButton ("I", getBoldFont (40.0f))
    {
        setSize (120, 48);
        setVisible (true);
    }

    bool onScreen = true;
    bool isShownOnScreen() const override { return onScreen; }
};

// Advancing the clock by the full HoverAnimation duration and ticking once puts the level on the
// target, so a test can render a fixed hover level.
void runHoverTo (OnScreenBarButton& button, VirtualClock& clock, float target)
{
    button.animateHoverTo (target);
    clock.advance (HoverAnimation::durationMs);
    button.timerCallback();
}

const juce::Point<int> backgroundPixel { 12, 24 }; // inside the shape, clear of caption and ring
const juce::Point<int> captionPixel { 60, 24 };    // the stem of the big "I"
} // namespace

TEST (UiBarButton, StylesDrawTheirBackgroundAndCaptionColours)
{
    struct Case
    {
        const char* name;
        std::function<void (BarButton&)> setup;
        float hover;
        juce::uint32 background, caption;
    };

    const auto pink = juce::Colour (0xFFD368ACu);
    const auto white = juce::Colours::white;

    // Each case sets a style, hovers if asked, and gives the expected background and caption
    // colours at the two sample points. The bright custom-colour cases show adaptive text choosing
    // a dark caption over white, and forceLightText choosing a light caption over black.
    const Case cases[] {
        { "plain at rest", [] (BarButton&) {}, 0.0f, 0xFF4C4C4C, 0xFF1C1C1C },
        { "plain selected", [] (BarButton& b) { b.setSelected (true); }, 0.0f, 0xFF4C4C4C, 0xFFF2F0E9 },
        { "plain toggled on", [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); }, 0.0f, 0xFF4C4C4C, 0xFFF2F0E9 },
        { "plain forced light", [] (BarButton& b) { b.forceLightText = true; }, 0.0f, 0xFF4C4C4C, 0xFFF2F0E9 },
        { "plain hover fill at rest", [] (BarButton& b) { b.hoverFill = true; }, 0.0f, 0xFF383838, 0xFF1C1C1C },
        { "plain hover fill hovered", [] (BarButton& b) { b.hoverFill = true; }, 1.0f, 0xFF4C4C4C, 0xFF1C1C1C },
        { "plain disabled, selected, hovered", [] (BarButton& b) { b.hoverFill = true; b.setSelected (true); b.setEnabled (false); }, 1.0f, 0xFF383838, 0xFF1C1C1C },
        { "filled at rest", [] (BarButton& b) { b.setFilled(); }, 0.0f, 0xFF2D2D2D, 0xFFFFFFFF },
        { "filled dark hovered", [] (BarButton& b) { b.setFilled(); }, 1.0f, 0xFF4C4C4C, 0xFFFFFFFF },
        { "filled bright hovered", [=] (BarButton& b) { b.setFilled(); b.setCustomColours (juce::Colour (0xFFE6E7E8u), juce::Colours::black); }, 1.0f, 0xFFFFFFFF, 0xFF000000 },
        { "filled adaptive on bright", [=] (BarButton& b) { b.setFilled(); b.setAdaptiveTextColour (true); b.setCustomColours (juce::Colour (0xFFE6E7E8u), white); }, 0.0f, 0xFFE6E7E8, 0xFF000000 },
        { "filled adaptive on dark", [] (BarButton& b) { b.setFilled(); b.setAdaptiveTextColour (true); }, 0.0f, 0xFF2D2D2D, 0xFFFFFFFF },
        { "filled forced light on bright", [=] (BarButton& b) { b.setFilled(); b.forceLightText = true; b.setCustomColours (juce::Colour (0xFFE6E7E8u), juce::Colours::black); }, 0.0f, 0xFFE6E7E8, 0xFFFFFFFF },
        { "role shortcut, pink, hovered", [=] (BarButton& b) { b.setFilled(); b.enableRoleColours(); b.setAdaptiveTextColour (true); b.getProperties().set ("role", "SHORTCUT"); b.setCustomColours (pink, white); }, 1.0f, 0xFFDC91C2, 0xFFFFFFFF },
        { "role shortcut, dark, hovered", [=] (BarButton& b) { b.setFilled(); b.enableRoleColours(); b.getProperties().set ("role", "shortcut"); b.setCustomColours (juce::Colour (0xFF2D2D2Du), white); }, 1.0f, 0xFFD368AC, 0xFFFFFFFF },
        { "role limiter, pink, hovered", [=] (BarButton& b) { b.setFilled(); b.enableRoleColours(); b.getProperties().set ("role", "limiter"); b.setCustomColours (pink, white); }, 1.0f, 0xFFD368AC, 0xFFFFFFFF },
        { "role colours without role", [] (BarButton& b) { b.setFilled(); b.enableRoleColours(); }, 1.0f, 0xFFD368AC, 0xFFFFFFFF },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualClock clock;
        OnScreenBarButton button;
        c.setup (button);

        // Hover is driven only when a case asks for it, so rest cases render at level 0.
        if (c.hover > 0.0f)
            runHoverTo (button, clock, c.hover);

        const auto image = render (button);
        EXPECT_TRUE (pixelNear (image, backgroundPixel.x, backgroundPixel.y, juce::Colour (c.background)));
        EXPECT_TRUE (pixelNear (image, captionPixel.x, captionPixel.y, juce::Colour (c.caption)));
    }
}

TEST (UiBarButton, HoverFadesLinearlyOnItsOwn33msTimerAndReversesFromWhereItIs)
{
    // The clock starts 256 ms before its 32-bit counter wraps, so the last tick, 350 ms in, lands
    // 94 ms past the wrap.
    VirtualClock clock (0xFFFFFF00u); // across the counter's wrap
    OnScreenBarButton button;

    button.animateHoverTo (1.0f);
    EXPECT_TRUE (button.isTimerRunning());
    EXPECT_EQ (button.getTimerInterval(), BarButton::hoverTimerIntervalMs);

    // Linear fade: 0.4 after 100 ms implies a 250 ms span from 0 to 1.
    clock.advance (100);
    button.timerCallback();
    EXPECT_NEAR (button.getHoverLevel(), 0.4f, 1e-5f);

    // The fade reverses from 0.4, not from 1: 125 ms later the level is 0.2 and after another 125
    // ms it is 0, so the way back also takes 250 ms.
    button.animateHoverTo (0.0f);
    clock.advance (125);
    button.timerCallback();
    EXPECT_NEAR (button.getHoverLevel(), 0.2f, 1e-5f);

    clock.advance (125);
    button.timerCallback();
    // On reaching the target the animation ends and the timer stops.
    EXPECT_EQ (button.getHoverLevel(), 0.0f);
    EXPECT_FALSE (button.isHoverAnimating());
    EXPECT_FALSE (button.isTimerRunning());
}

TEST (UiBarButton, AFadeStartedOffScreenStopsAtTheFirstTickKeepingItsLevel)
{
    VirtualClock clock;
    OnScreenBarButton button;
    runHoverTo (button, clock, 1.0f);

    // Going off screen mid-fade: the next tick stops the timer and leaves the level at 1.
    button.onScreen = false;
    button.animateHoverTo (0.0f);
    clock.advance (100);
    button.timerCallback();

    EXPECT_FALSE (button.isTimerRunning());
    EXPECT_FALSE (button.isHoverAnimating());
    EXPECT_EQ (button.getHoverLevel(), 1.0f);
}

TEST (UiBarButton, WithoutAWindowTheFadeNeverRuns)
{
    VirtualClock clock;
    // A plain BarButton on no window counts as not shown, so after the tick the level is still 0
    // and no timer runs.
    BarButton button ("B", getMediumFont (18.0f));
    button.setVisible (true);
    button.animateHoverTo (1.0f);
    clock.advance (100);
    button.timerCallback();

    EXPECT_FALSE (button.isTimerRunning());
    EXPECT_EQ (button.getHoverLevel(), 0.0f);
}

TEST (UiBarButton, MenuHoverLockKeepsTheHighlightOn)
{
    VirtualClock clock;
    OnScreenBarButton button;
    // With menuHoverLock set, entering fades in as usual, but leaving starts no fade-out, and even
    // an explicit fade to 0 leaves the level at 1.
    button.getProperties().set ("menuHoverLock", true);

    button.mouseEnter (mouseEvent (button, { 10, 10 }, {}));
    clock.advance (250);
    button.timerCallback();
    ASSERT_EQ (button.getHoverLevel(), 1.0f);

    button.mouseExit (mouseEvent (button, { 200, 10 }, {}));
    EXPECT_FALSE (button.isHoverAnimating());

    runHoverTo (button, clock, 0.0f);
    EXPECT_EQ (button.getHoverLevel(), 1.0f);

    // resetHoverAnimation drops a locked highlight: the level goes to 0 and the timer stops.
    button.resetHoverAnimation();
    EXPECT_EQ (button.getHoverLevel(), 0.0f);
    EXPECT_FALSE (button.isTimerRunning());
}

TEST (UiBarButton, RightClicksNeverClickAndKeysNeverPress)
{
    for (const bool withCallback : { true, false })
    {
        SCOPED_TRACE (withCallback ? "with onRightClick" : "without onRightClick");
        VirtualClock clock;
        OnScreenBarButton button;
        // With clicks toggling the state, a right click wrongly taken as a click would also show
        // up as a toggle change.
        button.setClickingTogglesState (true);

        int clicks = 0, rightClicks = 0;
        button.onClick = [&] { ++clicks; };

        if (withCallback)
            button.onRightClick = [&] (const juce::MouseEvent& e) { ++rightClicks; EXPECT_TRUE (e.mods.isRightButtonDown()); };

        // A right press and release must reach onRightClick, when it is set, with the right button
        // in its modifiers, and must neither click nor toggle.
        button.mouseDown (mouseEvent (button, { 10, 10 }, kol::test::ui::rightButton));
        button.mouseUp (mouseEvent (button, { 10, 10 }, kol::test::ui::rightButton));

        EXPECT_EQ (clicks, 0);
        EXPECT_EQ (rightClicks, withCallback ? 1 : 0);
        EXPECT_FALSE (button.getToggleState());
        EXPECT_TRUE (button.isHoverAnimating()) << "the highlight still fades in";

        // Return is not consumed, so keyPressed reports false and no click follows.
        EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_EQ (clicks, 0);

        // A left press and release afterwards still clicks and toggles, so the right click left no
        // stuck state.
        button.mouseDown (mouseEvent (button, { 10, 10 }));
        button.mouseUp (mouseEvent (button, { 10, 10 }));
        EXPECT_EQ (clicks, 1) << "a left click still clicks";
        EXPECT_TRUE (button.getToggleState());
    }
}

TEST (UiBarButton, CornerFlagsAndRadiusShapeTheBar)
{
    struct Case
    {
        const char* name;
        float radius;
        bool tl, tr, br, bl;
    };

    // A corner should be transparent only when the radius is positive, at least one corner is
    // flagged and that corner itself is flagged; with no flags at all, every corner stays square.
    const Case cases[] {
        { "all round", 12.0f, true, true, true, true },
        { "left side only", 12.0f, true, false, false, true },
        { "right side only", 12.0f, false, true, true, false },
        { "radius 0", 0.0f, true, true, true, true },
        { "no corner flagged", 12.0f, false, false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OnScreenBarButton button;
        button.setCornerRadius (c.radius);
        button.setRoundedCorners (c.tl, c.tr, c.br, c.bl);
        const auto image = render (button);
        const auto roundOrSquare = [&] (bool rounded, int x, int y)
        {
            const auto square = c.radius <= 0.0f || ! (c.tl || c.tr || c.br || c.bl) || ! rounded;
            const auto alpha = (int) image.getPixelAt (x, y).getAlpha();

            if (square)
                EXPECT_GT (alpha, 240) << x << ", " << y;
            else
                EXPECT_EQ (alpha, 0) << x << ", " << y;
        };
        // The four sample points are the outermost corner pixels of the 120 by 48 bar.
        roundOrSquare (c.tl, 0, 0);
        roundOrSquare (c.tr, 119, 0);
        roundOrSquare (c.br, 119, 47);
        roundOrSquare (c.bl, 0, 47);
    }
}

TEST (UiBarButton, HoverRingFollowsTheLevelOnlyWhereItBelongs)
{
    struct Case
    {
        const char* name;
        std::function<void (BarButton&)> setup;
        float hover;
        juce::uint32 edge;
    };

    // The ring, sampled at the middle of the top edge, goes from the rest edge colour at level 0
    // to white at level 1; the half-hover channel value 0xA6 is the mean of 0x4C and 0xFF, rounded
    // up. Disabling the highlight, hover fill and the filled style all keep the edge at its rest
    // colour.
    const Case cases[] {
        { "plain, no hover", [] (BarButton&) {}, 0.0f, 0xFF4C4C4C },
        { "plain, half hover", [] (BarButton&) {}, 0.5f, 0xFFA6A6A6 },
        { "plain, full hover", [] (BarButton&) {}, 1.0f, 0xFFFFFFFF },
        { "highlight disabled", [] (BarButton& b) { b.disableHoverHighlight(); }, 1.0f, 0xFF4C4C4C },
        { "hover fill instead", [] (BarButton& b) { b.hoverFill = true; }, 1.0f, 0xFF4C4C4C },
        { "filled has no ring", [] (BarButton& b) { b.setFilled(); }, 1.0f, 0xFF4C4C4C },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualClock clock;
        OnScreenBarButton button;
        c.setup (button);
        runHoverTo (button, clock, c.hover);

        EXPECT_TRUE (pixelNear (render (button), 60, 0, juce::Colour (c.edge), 3));
    }
}

TEST (UiBarButton, CaptionStaysInsideItsInsetArea)
{
    OnScreenBarButton button;
    // The caption is far wider than the bar; with a 20-pixel inset on a 120-pixel bar, every
    // caption pixel must fall within x 20 to 99.
    button.setButtonText ("A caption far too long for this little bar");
    button.font = getMediumFont (16.0f);
    button.textInset = 20;
    button.justification = juce::Justification::centredLeft;
    const auto image = render (button);

    int captionPixels = 0;

    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 120; ++x)
        {
            // A pixel that exactly matches the background colour or is not fully opaque counts as
            // background, so anti-aliased shape edges are not taken for caption.
            const auto isBackground = image.getPixelAt (x, y) == juce::Colour (0xFF4C4C4Cu) || image.getPixelAt (x, y).getAlpha() < 255;

            if (! isBackground)
            {
                ++captionPixels;
                EXPECT_TRUE (x >= 20 && x < 100) << x << ", " << y;
            }
        }

    // At least one caption pixel must be drawn, so the inset check cannot pass on an empty
    // caption.
    EXPECT_GT (captionPixels, 0);
}
