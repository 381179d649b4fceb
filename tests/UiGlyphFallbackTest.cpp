// Text in scripts the embedded fonts lack is drawn with a system font that has the glyphs, while
// text the embedded fonts cover is drawn exactly as before.

#include "ui/UiTestSupport.h"
#include "ui/lookandfeel/EmbeddedFonts.h"
#include "ui/lookandfeel/GlyphFallback.h"
#include "ui/lookandfeel/MurGlobalLNF.h"

#include <gtest/gtest.h>

namespace
{
using namespace orlenk::ui;

// Renders white text into a transparent 240 × 48 ARGB image, starting 4 pixels in with its
// baseline at 34. Every comparison below uses this one helper, so two images can differ only
// through the font. Text wider than 240 pixels is clipped.
juce::Image drawText (const juce::Font& font, const juce::String& text)
{
    juce::Image image (juce::Image::ARGB, 240, 48, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawSingleLineText (text, 4, 34);
    return image;
}

// Whether some installed font draws every character of the text, asked font by font.
bool anySystemFontCovers (const juce::String& text)
{
    // Asks each installed family in turn for a plain 12-point typeface and stops at the first
    // family that has a glyph for every non-space character.
    for (const auto& name : juce::Font::findAllTypefaceNames())
    {
        auto face = juce::Typeface::createSystemTypefaceFor (juce::Font (name, 12.0f, juce::Font::plain));
        // A family that yields no typeface counts as not covering, so the glyph check below never
        // dereferences a null face.
        auto all = face != nullptr;

        // Whitespace is skipped, so the spaces in a case do not need glyphs. The loop stops at the
        // first missing glyph because `all` turns false.
        for (auto t = text.getCharPointer(); all && ! t.isEmpty();)
            if (const auto c = t.getAndAdvance(); ! juce::CharacterFunctions::isWhitespace (c))
                all = typefaceHasGlyph (*face, c);

        // With empty text, the first family that yields a typeface already counts as covering.
        if (all)
            return true;
    }

    return false;
}
} // namespace

TEST (UiGlyphFallback, ScriptsTheEmbeddedFontsLackAreDrawnFromSystemFonts)
{
    const orlenk::ui::GlobalLookAndFeelScope scope;

    struct Case
    {
        const char* script;
        juce::String text;
    };

    const Case cases[] {
        { "Hebrew", juce::String (juce::CharPointer_UTF8 ("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d")) },
        { "Cyrillic", juce::String (juce::CharPointer_UTF8 ("\xd3\x9c\xd3\xa6\xd3\xb2 \xd2\x90 \xd4\x90\xd4\x92")) },
        { "Japanese", juce::String (juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e")) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.script);

        // An ASSERT inside the loop ends the whole test, so a machine without the script fails
        // here with the install hint instead of failing the drawing checks below.
        ASSERT_TRUE (anySystemFontCovers (c.text))
            << "no installed font has " << c.script << " glyphs (scripts/install-deps.sh --tests installs them)";

        // As many characters no font has: the boxes a missing glyph would leave.
        juce::String boxes;

        // Spaces are kept at their positions, so each box lines up with the character it replaces
        // and only the glyphs differ between the two images.
        for (int i = 0; i < c.text.length(); ++i)
            boxes += c.text[i] == ' ' ? juce::juce_wchar (' ') : juce::juce_wchar (0x10fffd);

        // The test requires all three fonts, including the light one, to draw the script.
        for (const auto& font : { getMediumFontWithFallback (24.0f), getBoldFontWithFallback (24.0f), getLightFont (24.0f) })
        {
            const auto drawn = drawText (font, c.text);
            // More than 40 inked pixels shows that something was drawn, but boxes would also pass
            // this check, hence the comparison that follows.
            EXPECT_GT (kol::test::ui::countInkedPixels (drawn), 40);

            auto differsFromBoxes = false;
            // If the font fell back to missing-glyph boxes, this image would match the drawn one
            // pixel for pixel. Both loops stop at the first pixel that differs.
            const auto boxImage = drawText (font, boxes);

            for (int y = 0; y < drawn.getHeight() && ! differsFromBoxes; ++y)
                for (int x = 0; x < drawn.getWidth() && ! differsFromBoxes; ++x)
                    differsFromBoxes = drawn.getPixelAt (x, y) != boxImage.getPixelAt (x, y);

            EXPECT_TRUE (differsFromBoxes) << "drawn as boxes";
        }
    }
}

TEST (UiGlyphFallback, CoveredTextDrawsExactlyAsWithTheEmbeddedFontAlone)
{
    const juce::String text ("Kick Click AVAWAY 0123 *");
    const auto plain = drawText (getMediumFont (20.0f), text);
    const auto withFallback = drawText (getMediumFontWithFallback (20.0f), text);

    // ASSERT_EQ stops at the first differing pixel and reports its x, y, instead of flooding the
    // log with one failure per pixel.
    for (int y = 0; y < plain.getHeight(); ++y)
        for (int x = 0; x < plain.getWidth(); ++x)
            ASSERT_EQ (plain.getPixelAt (x, y).getARGB(), withFallback.getPixelAt (x, y).getARGB()) << x << ", " << y;

    // Advance widths are compared as well, because any layout difference past the 240-pixel image
    // would not show in the pixels.
    EXPECT_FLOAT_EQ (getMediumFont (20.0f).getStringWidthFloat (text), getMediumFontWithFallback (20.0f).getStringWidthFloat (text));
}

TEST (UiGlyphFallback, TheFrameworksFallbackFontResolvesToTheSystemGlyphSource)
{
    // The embedded typefaces are loaded first. After that, the framework's default fallback name
    // is expected to equal the glyph fallback family.
    loadEmbeddedTypefaces();
    EXPECT_EQ (juce::Font::getFallbackFontName(), glyphFallbackFamilyName());

    MurGlobalLNF lnf;
    // Asking the look-and-feel for that family must return the very typeface object that
    // systemGlyphSource gives, compared as pointers.
    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font (glyphFallbackFamilyName(), 12.0f, juce::Font::plain)), systemGlyphSource());
}
