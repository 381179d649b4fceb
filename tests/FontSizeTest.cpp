// Text set in the embedded fonts has one size and placement on every platform: JUCE measures the
// glyphs through FreeType on Linux and through GDI on Windows, and each scales a font's outlines by
// its own idea of the font's height. Also built into the Windows host tests.

#include "ui/lookandfeel/EmbeddedFonts.h"

#include <gtest/gtest.h>

namespace
{
using namespace orlenk::ui;

struct TextFigures
{
    float advance;   // Font::getStringWidthFloat
    float ascent;    // baseline below the top of the line
    float inkLeft, inkTop, inkRight, inkBottom; // outline bounds, baseline at y = 0
};

TextFigures measure (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path outlines;
    glyphs.createPath (outlines);
    const auto ink = outlines.getBounds();
    return { font.getStringWidthFloat (text), font.getAscent(), ink.getX(), ink.getY(), ink.getRight(), ink.getBottom() };
}
} // namespace

TEST (FontSize, TextHasTheLinuxSizeAndPlacementOnEveryPlatform)
{
    struct Case
    {
        const char* what;
        juce::Font font;
        const char* text;
        TextFigures expected;
    };
    // The figures of the Linux build, where a font's height is its hhea ascent plus descent
    // (Montserrat 968 + 251 units, Jost 1070 + 375): Montserrat's ascent is 968 / 1219 of the
    // height, its cap height (700 units) 0.574 of it. At 100 px a pixel is about 1/80 em.
    const Case cases[] {
        { "Montserrat Medium 100", getMediumFont (100.0f), "KOL Drive 440 Hz", { 732.16f, 79.41f, 8.61f, -62.10f, 729.12f, 0.66f } },
        { "Montserrat Bold 100", getBoldFont (100.0f), "KOL Drive 440 Hz", { 752.58f, 79.41f, 6.81f, -64.56f, 750.29f, 0.98f } },
        { "Montserrat Light 100", getLightFont (100.0f), "KOL Drive 440 Hz", { 715.34f, 79.41f, 10.01f, -59.89f, 711.73f, 0.41f } },
        { "Jost Black 100", getJostBlackFont (100.0f), "KOL Drive 440 Hz", { 647.06f, 74.05f, 4.84f, -49.83f, 646.02f, 4.50f } },
        // As the interface sets them: the preset bar, a dialog header, the logo's face.
        { "Montserrat Medium 17", getMediumFont (17.0f), "Factory/Default", { 109.57f, 13.50f, 1.46f, -11.74f, 109.22f, 2.79f } },
        { "Montserrat Bold 16", getBoldFont (16.0f), "orlenk  |", { 55.59f, 12.71f, 0.42f, -9.74f, 54.50f, 2.55f } },
        { "Jost Black 31", getJostBlackFont (31.0f), "KOL", { 46.04f, 22.96f, 1.50f, -15.45f, 46.04f, 0.64f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto got = measure (c.font, c.text);
        EXPECT_NEAR (got.advance, c.expected.advance, 1.0f);
        EXPECT_NEAR (got.ascent, c.expected.ascent, 1.0f);
        EXPECT_NEAR (got.inkLeft, c.expected.inkLeft, 1.0f);
        EXPECT_NEAR (got.inkTop, c.expected.inkTop, 1.0f);
        EXPECT_NEAR (got.inkRight, c.expected.inkRight, 1.0f);
        EXPECT_NEAR (got.inkBottom, c.expected.inkBottom, 1.0f);
    }
}
