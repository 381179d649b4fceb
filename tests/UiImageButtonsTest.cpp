/*
 * Checks how ToggleImageButton and the hitbox look-and-feel draw and respond, by rendering
 * components off screen, sampling pixels with a tolerance and counting inked pixels. The
 * image-button tests cover three things: drawing only while held, the on and off images standing
 * in for each other, and scaling that covers the bounds and crops. The hit-area tests drive a
 * hover wash through a VirtualClock and tickHover, then check its eased level, its colour and its
 * fade-out. Any test that sets a look-and-feel clears it again before the test ends.
 */
#include "ui/UiTestSupport.h"
#include "ui/controls/OrlenkPanelToggleHitboxButton.h"
#include "ui/controls/ToggleImageButton.h"
#include "ui/controls/UiMath.h"
#include "ui/lookandfeel/OrlenkHitboxLNF.h"

#include <gtest/gtest.h>

namespace
{
using namespace orlenk::ui;
using kol::test::ui::mouseEvent;
using kol::test::ui::pixelNear;
using kol::test::ui::render;

// 20 × 20: red left half, blue right half.
juce::Image splitImage()
{
    // Two flat halves make cropping measurable: scaling that covers keeps the red/blue seam at the
    // centre column, while fitting would leave empty bands.
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    image.clear ({ 0, 0, 10, 20 }, juce::Colours::red);
    image.clear ({ 10, 0, 10, 20 }, juce::Colours::blue);
    return image;
}

juce::Image solidImage (juce::Colour colour)
{
    // A uniform colour, so a sample anywhere inside the button reads that colour however the image
    // is scaled.
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

TEST (UiImageButtons, FootswitchDrawsOnlyWhileHeldAt85Percent)
{
    ToggleImageButton footswitch ("bypassOn");
    footswitch.setSize (48, 48);
    footswitch.setVisible (true);
    footswitch.setImage (solidImage (juce::Colours::white));
    footswitch.drawOnlyWhenDown = true;

    // While not held, a drawOnlyWhenDown button draws nothing at all.
    EXPECT_EQ (kol::test::ui::countInkedPixels (render (footswitch)), 0);

    footswitch.setState (juce::Button::buttonDown);
    // Alpha 217 is 85% of 255 (0.85 × 255 = 216.75, rounded up).
    EXPECT_TRUE (pixelNear (render (footswitch), 24, 24, juce::Colours::white.withAlpha ((juce::uint8) 217)));

    // With the flag off, the same image draws at full opacity in the normal state.
    footswitch.drawOnlyWhenDown = false;
    footswitch.setState (juce::Button::buttonNormal);
    EXPECT_TRUE (pixelNear (render (footswitch), 24, 24, juce::Colours::white));
}

TEST (UiImageButtons, ImagesFollowTheToggleStateAndStandInForEachOther)
{
    struct Case
    {
        const char* name;
        bool withOn, withOff, toggled;
        juce::Colour expected;
    };

    const auto green = juce::Colours::green;
    const auto orange = juce::Colours::orange;

    // Only offImage ever gets the orange image. When it is absent, the green on image is expected
    // in both toggle states.
    const Case cases[] {
        { "on image when on", true, true, true, green },
        { "off image when off", true, true, false, orange },
        { "single image shown off", true, false, false, green },
        { "single image shown on", true, false, true, green },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ToggleImageButton button ("toggle");
        button.setSize (30, 30);

        if (c.withOn)
            button.setImage (solidImage (green));
        if (c.withOff)
            button.offImage = solidImage (orange);

        button.setToggleState (c.toggled, juce::dontSendNotification);
        EXPECT_TRUE (pixelNear (render (button), 15, 15, c.expected));
    }

    // A button with neither image set draws no pixels.
    ToggleImageButton empty ("empty");
    empty.setSize (30, 30);
    EXPECT_EQ (kol::test::ui::countInkedPixels (render (empty)), 0);

    ToggleImageButton clicker ("clicks");
    clicker.setVisible (true);
    clicker.setSize (30, 30);
    // The mouse handlers are called through juce::Component's public interface, and virtual
    // dispatch still runs the button's own overrides.
    auto& asComponent = static_cast<juce::Component&> (clicker);
    asComponent.mouseDown (mouseEvent (clicker, { 5, 5 }));
    asComponent.mouseUp (mouseEvent (clicker, { 5, 5 }));
    // A single press and release is expected to flip the toggle state.
    EXPECT_TRUE (clicker.getToggleState()) << "clicking toggles";
    EXPECT_FALSE (clicker.getWantsKeyboardFocus());
}

TEST (UiImageButtons, ImagesCoverTheButtonAndAreCroppedNotLetterboxed)
{
    ToggleImageButton wide ("wide");
    wide.setSize (100, 50);
    // For 100 × 50 with a 20 × 20 image, covering scales by max(5, 2.5) = 5 to 100 × 100 and crops
    // rows, so x 0–49 is red and 50–99 blue on every row. Fitting at 2.5 would leave x 0 and 99
    // empty.
    wide.setImage (splitImage());
    const auto image = render (wide);

    for (int y : { 0, 25, 49 })
    {
        // A tolerance of 6 absorbs resampling at the red/blue seam.
        EXPECT_TRUE (pixelNear (image, 0, y, juce::Colours::red, 6));
        EXPECT_TRUE (pixelNear (image, 45, y, juce::Colours::red, 6));
        EXPECT_TRUE (pixelNear (image, 55, y, juce::Colours::blue, 6));
        EXPECT_TRUE (pixelNear (image, 99, y, juce::Colours::blue, 6));
    }

    ToggleImageButton tall ("tall");
    // Here the scale is max(2.5, 5) = 5 again. The 100-pixel-wide image is centred, spanning x −25
    // to 75, so the seam lands at x 25 and 25 columns are lost on each side.
    tall.setSize (50, 100);
    tall.setImage (splitImage());
    const auto tallImage = render (tall);
    EXPECT_TRUE (pixelNear (tallImage, 2, 50, juce::Colours::red, 6)) << "cropped at the sides, still covering";
    EXPECT_TRUE (pixelNear (tallImage, 47, 50, juce::Colours::blue, 6));
    // The top row is opaque. Fitting would have centred a 50 × 50 image and left y 0–24
    // transparent.
    EXPECT_EQ (tallImage.getPixelAt (25, 0).getAlpha(), 255);
}

TEST (UiImageButtons, HitAreaWashFadesWithSmoothstepAndNeverShowsText)
{
    kol::test::ui::VirtualClock clock;
    OrlenkHitboxLNF lookAndFeel;
    OrlenkPanelToggleHitboxButton hitArea ("orlenkPanelToggleHitbox");
    hitArea.setButtonText ("NEVER SHOWN");
    hitArea.setLookAndFeel (&lookAndFeel);
    hitArea.setSize (128, 64);
    hitArea.setVisible (true);

    EXPECT_EQ (kol::test::ui::countInkedPixels (render (hitArea)), 0);

    // An empty modifier set is passed. Entering starts the fade, and only tickHover moves it
    // forward.
    hitArea.mouseEnter (mouseEvent (hitArea, { 10, 10 }, {}));
    EXPECT_TRUE (hitArea.isHoverAnimating());

    struct Step
    {
        juce::uint32 advance;
        float level;
    };

    // Clock steps add up to 125, 188 and 250 ms. That is a 250 ms fade through smoothstep:
    // smoothstep(0.5) = 0.5, then smoothstep(0.752), then 1.
    for (const auto& step : { Step { 125, 0.5f }, Step { 63, smoothstep (188.0f / 250.0f) }, Step { 62, 1.0f } })
    {
        hitArea.tickHover (clock.advance (step.advance));
        EXPECT_NEAR (hitArea.getHoverLevel(), step.level, 1e-5f);
    }

    // Once the level reaches 1, the animation reports itself finished.
    EXPECT_FALSE (hitArea.isHoverAnimating());

    const auto full = render (hitArea);
    // The full wash is 0x1C1C1C at alpha 204, which is 80% of 255. The second sample, at the
    // height where a caption would sit, must show the same wash.
    EXPECT_TRUE (pixelNear (full, 64, 32, juce::Colour (0xFF1C1C1Cu).withAlpha ((juce::uint8) 204)));
    EXPECT_TRUE (pixelNear (full, 64, 20, juce::Colour (0xFF1C1C1Cu).withAlpha ((juce::uint8) 204))) << "no caption";
    EXPECT_EQ (full.getPixelAt (0, 0).getAlpha(), 0) << "12-pixel corners";

    // Leaving runs the same curve backwards. At 125 ms the level is 0.5 and the alpha is 102, half
    // of 204, so alpha scales linearly with the level.
    hitArea.mouseExit (mouseEvent (hitArea, { 200, 10 }, {}));
    hitArea.tickHover (clock.advance (125));
    EXPECT_NEAR (hitArea.getHoverLevel(), 0.5f, 1e-5f);
    EXPECT_TRUE (pixelNear (render (hitArea), 64, 32, juce::Colour (0xFF1C1C1Cu).withAlpha ((juce::uint8) 102)));
    hitArea.tickHover (clock.advance (125));
    // After the full 250 ms back, nothing is drawn.
    EXPECT_EQ (kol::test::ui::countInkedPixels (render (hitArea)), 0);

    // Detaches the look-and-feel so the button holds no pointer to it once the local objects are
    // destroyed.
    hitArea.setLookAndFeel (nullptr);
}

TEST (UiImageButtons, OtherButtonsGetTheFullWashOnlyWhileHighlightedOrDown)
{
    OrlenkHitboxLNF lookAndFeel;
    juce::TextButton button ("HELLO");
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (100, 40);
    button.setVisible (true);

    const auto wash = juce::Colour (0xFF1C1C1Cu).withAlpha ((juce::uint8) 204);

    // Normal must draw nothing. Over and down must draw the full wash, sampled every third column
    // along row 20, where the text "HELLO" would otherwise be drawn.
    for (const auto& [state, washed] : { std::pair { juce::Button::buttonNormal, false },
                                         { juce::Button::buttonOver, true },
                                         { juce::Button::buttonDown, true } })
    {
        button.setState (state);
        const auto image = render (button);

        if (washed)
        {
            for (int x = 20; x < 80; x += 3)
                EXPECT_TRUE (pixelNear (image, x, 20, wash)) << "no text over the wash";
        }
        else
        {
            EXPECT_EQ (kol::test::ui::countInkedPixels (image), 0);
        }
    }

    button.setLookAndFeel (nullptr);
}
