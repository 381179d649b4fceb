/*
 * Checks the panel drawing helpers: the stack blur for each pixel format, the cache that hands out
 * blurred shadow images, where a shadow layer lands, and the clipping of whole panels to their
 * rounded outline. Results are judged from rendered images. Exact pixel equality is used where the
 * blur must be flat or symmetric, and an alpha-weighted centroid shows where a shadow lands.
 * Panels are checked by alpha or brightness at chosen pixels, drawn into transparent images larger
 * than the shape so that any stray shadow would show.
 */
#include "ui/UiTestSupport.h"
#include "ui/controls/InfoPanel.h"
#include "ui/lookandfeel/PanelStyle.h"
#include "ui/lookandfeel/ShadowImages.h"
#include "ui/lookandfeel/StackBlur.h"

#include <gtest/gtest.h>

namespace
{
using namespace orlenk::ui;
using kol::test::ui::countInkedPixels;
using kol::test::ui::pixelNear;

// Draws a single shadow layer with corner radius 10 onto a cleared 300 × 300 image. The context
// colour is black, so the layer colour's own alpha can be told apart from it.
juce::Image shadowOnly (juce::Rectangle<float> bounds, juce::Colour colour, int blur, float spread, float offsetY)
{
    juce::Image image (juce::Image::ARGB, 300, 300, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::black);
    drawPanelShadow (g, bounds, 10.0f, colour, blur, spread, offsetY);
    return image;
}

// Alpha-weighted mean pixel position; a spread applied evenly on every side leaves it unchanged,
// so only the offset moves it.
juce::Point<double> alphaCentroid (const juce::Image& image)
{
    double sum = 0, sx = 0, sy = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = (double) image.getPixelAt (x, y).getAlpha();
            sum += a;
            sx += a * x;
            sy += a * y;
        }

    return { sx / sum, sy / sum };
}
} // namespace

TEST (UiPanel, StackBlurKeepsFlatImagesFlatAndSpreadsAPointSymmetricallyWithinTheRadius)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        void (*blur) (juce::Image&, int);
    };

    const Case cases[] {
        { juce::Image::SingleChannel, stackBlurSingleChannel },
        { juce::Image::RGB, stackBlurRgb },
        { juce::Image::ARGB, stackBlurArgb },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.format);

        juce::Image flat (c.format, 40, 30, false);
        // A uniform image must come out uniform at corners and centre alike, so the edges are not
        // changed by pixels from outside the image.
        flat.clear (flat.getBounds(), juce::Colour (0xFF808080u));
        c.blur (flat, 5);
        EXPECT_EQ (flat.getPixelAt (0, 0).getPixelARGB().getNativeARGB(), flat.getPixelAt (39, 29).getPixelARGB().getNativeARGB());
        EXPECT_EQ (flat.getPixelAt (20, 15).getPixelARGB().getNativeARGB(), flat.getPixelAt (0, 29).getPixelARGB().getNativeARGB());

        juce::Image point (c.format, 41, 41, true);
        point.setPixelAt (20, 20, juce::Colours::white);
        // A single white pixel blurred with radius 4 must spread equally left and right and up and
        // down, and must peak at its source. It must reach no pixel 5 or more away; x = 15 and y =
        // 26 lie 5 and 6 from the centre.
        c.blur (point, 4);

        const auto level = [&] (int x, int y)
        {
            const auto pixel = point.getPixelAt (x, y);
            // RGB images have no alpha channel, so red is measured there instead.
            return c.format == juce::Image::RGB ? (int) pixel.getRed() : (int) pixel.getAlpha();
        };
        EXPECT_GT (level (20, 20), 0);
        EXPECT_EQ (level (16, 20), level (24, 20));
        EXPECT_EQ (level (20, 17), level (20, 23));
        EXPECT_GE (level (20, 20), level (22, 20));
        EXPECT_EQ (level (15, 20), 0) << "nothing beyond the radius";
        EXPECT_EQ (level (20, 26), 0);
    }
}

TEST (UiPanel, ShadowImagesAreCachedByGeometryAndNormalised)
{
    const auto colour = juce::Colour (0x7A000000u);
    const auto a = getShadowImage (100, 50, 18.0f, colour, 12);

    // Equal images share the same pixel data, so equality means the cache returned the same entry.
    EXPECT_EQ (a, getShadowImage (100, 50, 18.0f, colour, 12)) << "same key, same image";
    // The radius key is quantised to hundredths: 18.004 falls into the same entry as 18.0, and
    // 18.01 into a new one. Colour is also part of the key.
    EXPECT_EQ (a, getShadowImage (100, 50, 18.004f, colour, 12)) << "radius counts to 1/100 pixel";
    EXPECT_NE (a, getShadowImage (100, 50, 18.01f, colour, 12));
    EXPECT_NE (a, getShadowImage (100, 50, 18.0f, juce::Colour (0x3B000000u), 12));
    // Blurs of 0 and 1 are raised to 2, so all three share one entry.
    EXPECT_EQ (getShadowImage (30, 30, 4.0f, colour, 0), getShadowImage (30, 30, 4.0f, colour, 2)) << "blur below 2 is 2";
    EXPECT_EQ (getShadowImage (30, 30, 4.0f, colour, 1), getShadowImage (30, 30, 4.0f, colour, 2));

    // A zero width and a negative height still give a one-pixel core, with the blur margin on each
    // side.
    const auto tiny = getShadowImage (0, -5, 4.0f, colour, 2);
    EXPECT_EQ (tiny.getWidth(), 1 + 2 * shadowImageMargin (2));
    EXPECT_EQ (tiny.getHeight(), 1 + 2 * shadowImageMargin (2));

    // makeShadowImage builds without the cache; blur 300 gives a margin of 2 × 300 + 6 = 606 on
    // each side, 1222 pixels wide in all.
    const auto wide = makeShadowImage (10, 10, 2.0f, colour, 300);
    EXPECT_EQ (wide.getWidth(), 10 + 2 * (2 * 300 + 6)) << "a huge blur keeps its margin";
    EXPECT_EQ (wide.getFormat(), juce::Image::ARGB);
}

TEST (UiPanel, ShadowLayerSitsWhereItsSpreadAndOffsetPutItAndSkipsClearColours)
{
    const juce::Rectangle<float> bounds (100.0f, 100.0f, 60.0f, 40.0f);

    // A fully transparent colour draws nothing.
    EXPECT_EQ (countInkedPixels (shadowOnly (bounds, juce::Colour (0x00000000u), 8, 4.0f, 10.0f)), 0);

    const auto shadow = shadowOnly (bounds, juce::Colour (0x7A000000u), 8, 4.0f, 10.0f);
    const auto centre = alphaCentroid (shadow);
    // The centre of the bounds is (130, 120); the 10-pixel downward offset moves the centroid to
    // (130, 130), and the symmetric spread does not move it.
    EXPECT_NEAR (centre.x, 130.0, 0.6);
    EXPECT_NEAR (centre.y, 130.0, 0.6);

    // Only the layer colour's alpha counts: the context's black fill at alpha 0x7A in the middle.
    EXPECT_TRUE (pixelNear (shadow, 130, 130, juce::Colour (0x7A000000u), 3));
}

TEST (UiPanel, PanelsDrawNothingOutsideTheirRoundedOutline)
{
    InfoPanel panel;
    panel.setSize (240, 288);
    // The panel is rendered alone, so any shadow reaching the corners would show there as alpha.
    const auto image = kol::test::ui::render (panel);

    // Corners outside the 12-pixel radius stay clear even though the shadows reach there.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (239, 287).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (1, 286).getAlpha(), 0);

    // Inside: the nearly opaque dark gradient over the black shadow layers, lighter at the top
    // (highlight band) than at the bottom (shade band), and the faint white border on the edge.
    const auto top = image.getPixelAt (120, 10);
    const auto bottom = image.getPixelAt (120, 278);
    EXPECT_GT (top.getAlpha(), 230);
    EXPECT_GT (bottom.getAlpha(), 230);
    EXPECT_LT (top.getBrightness(), 0.2f);
    EXPECT_GT (top.getBrightness(), bottom.getBrightness());
    // The edge pixel is brighter than the one three pixels in because of the white border.
    EXPECT_GT (image.getPixelAt (120, 0).getBrightness(), image.getPixelAt (120, 3).getBrightness());

    juce::Image bigger (juce::Image::ARGB, 400, 400, true);
    {
        juce::Graphics g (bigger);
        // Drawn into a larger image so there is room outside the panel for a shadow to reach.
        drawPanel (g, { 100.0f, 100.0f, 200.0f, 150.0f }, defaultPanelStyle());
    }
    EXPECT_EQ (bigger.getPixelAt (150, 270).getAlpha(), 0) << "the shadow's downward offset is clipped away";
    EXPECT_EQ (bigger.getPixelAt (101, 101).getAlpha(), 0) << "outside the 18-pixel corner";
    EXPECT_GT (bigger.getPixelAt (200, 175).getAlpha(), 230);
}
