// The embedded fonts kern through the platform's own font code (FreeType on Linux, GDI on
// Windows), which reads the fonts' `kern` table. Also built into the Windows host tests.

#include "ui/lookandfeel/EmbeddedFonts.h"

#include <gtest/gtest.h>

namespace
{
using namespace orlenk::ui;

constexpr float height = 100.0f;

float widthOf (const juce::Font& font, const char* text)
{
    return font.getStringWidthFloat (text);
}

// How much narrower a pair is set than its two glyphs side by side, in pixels at `height`.
float kerningOf (const juce::Font& font, const char* pair)
{
    const char first[] = { pair[0], 0 };
    const char second[] = { pair[1], 0 };
    return widthOf (font, first) + widthOf (font, second) - widthOf (font, pair);
}
} // namespace

TEST (FontKerning, KernedPairsAreNarrowerThanTheirGlyphsInEveryEmbeddedFont)
{
    struct Face
    {
        const char* name;
        juce::Typeface::Ptr typeface;
    };
    const Face faces[] {
        { "Montserrat Medium", getMontserratMediumTypeface() },
        { "Montserrat Bold", getMontserratBoldTypeface() },
        { "Montserrat Light", getMontserratLightTypeface() },
        { "Jost Black", getJostBlackTypeface() },
    };

    for (const auto& face : faces)
    {
        SCOPED_TRACE (face.name);
        ASSERT_NE (face.typeface, nullptr);
        const auto font = juce::Font (face.typeface).withHeight (height);

        // Each of these is kerned by at least 0.03 em in the fonts' pair kerning; an em is about
        // 0.8 of JUCE's font height here.
        for (const char* pair : { "AV", "To", "KO", "LT", "Va" })
            EXPECT_GT (kerningOf (font, pair), 1.5f) << pair;

        // Pairs the fonts do not kern keep the plain sum, so the difference above is kerning.
        for (const char* pair : { "HH", "II", "nn" })
            EXPECT_NEAR (kerningOf (font, pair), 0.0f, 0.01f) << pair;

        // Kerning applies inside longer texts as well, as the interface sets them.
        EXPECT_LT (widthOf (font, "KOL AVATAR"),
                   widthOf (font, "K") + widthOf (font, "OL A") + widthOf (font, "V") + widthOf (font, "ATAR") - 3.0f);
    }
}

TEST (FontKerning, FontFunctionsCarryTheKerningAtInterfaceSizes)
{
    struct Case
    {
        const char* what;
        juce::Font font;
        const char* pair;
    };
    // The preset bar, the version label and the logo's face, at the sizes the editor sets them.
    const Case cases[] {
        { "Montserrat Medium 17", getMediumFont (17.0f), "To" },
        { "Montserrat Bold 16", getBoldFont (16.0f), "AV" },
        { "Jost Black 31", getJostBlackFont (31.0f), "KO" },
    };

    for (const auto& c : cases)
        EXPECT_GT (kerningOf (c.font, c.pair), 0.02f * c.font.getHeight()) << c.what << " " << c.pair;
}
