/*
 * Checks the embedded font helpers. Each font function must carry its embedded typeface, sometimes
 * wrapped in GlyphFallbackTypeface, and must draw visible glyphs. Any font is looked up by name
 * onto an embedded face, and unreadable font data still gives a usable font.
 * GlobalLookAndFeelScope must install and restore the default look-and-feel, even when nested, and
 * the transparent callout must draw no frame. Rendering to an offscreen image and counting inked
 * pixels stands in for visual checks.
 */
#include "ui/UiTestSupport.h"
#include "ui/lookandfeel/EmbeddedFonts.h"
#include "ui/lookandfeel/GlyphFallback.h"
#include "ui/lookandfeel/MurGlobalLNF.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
using namespace orlenk::ui;

// Draws a fixed sample string in white on a transparent 200 × 60 image and counts inked pixels:
// zero means no outlines were drawn, and a higher count means heavier strokes.
int inkOf (const juce::Font& font)
{
    juce::Image image (juce::Image::ARGB, 200, 60, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText ("Mix 440hz", image.getBounds(), juce::Justification::centred, false);
    return kol::test::ui::countInkedPixels (image);
}
} // namespace

TEST (UiFonts, FontFunctionsUseTheEmbeddedTypefacesWithTheirFamilyNames)
{
    // When fallback is true, the font's typeface must be a GlyphFallbackTypeface wrapper, and its
    // primary face is compared with typeface instead of the font's own typeface.
    struct Case
    {
        const char* function;
        juce::Font font;
        juce::Typeface::Ptr typeface;
        const char* family;
        const char* style;
        bool bold;
        bool fallback;
    };

    const Case cases[] {
        { "getMediumFont", getMediumFont (15.0f), getMontserratMediumTypeface(), "Montserrat", "Medium", false, false },
        { "getMediumFontWithFallback", getMediumFontWithFallback (15.0f), getMontserratMediumTypeface(), "Montserrat", "Medium", false, true },
        { "getBoldFont", getBoldFont (15.0f), getMontserratBoldTypeface(), "Montserrat", "Bold", true, false },
        { "getBoldFontWithFallback", getBoldFontWithFallback (15.0f), getMontserratBoldTypeface(), "Montserrat", "Bold", true, true },
        { "getLightFont", getLightFont (15.0f), getMontserratLightTypeface(), "Montserrat", "Light", false, true },
        { "getJostBlackFont", getJostBlackFont (15.0f), getJostBlackTypeface(), "Jost", "Black", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.function);
        ASSERT_NE (c.typeface, nullptr);
        auto* wrapper = dynamic_cast<GlyphFallbackTypeface*> (c.font.getTypefacePtr().get());
        EXPECT_EQ (wrapper != nullptr, c.fallback);
        EXPECT_EQ (wrapper != nullptr ? wrapper->getPrimary() : c.font.getTypefacePtr(), c.typeface);
        EXPECT_EQ (c.font.getTypefaceName(), c.family);
        EXPECT_EQ (c.font.getTypefaceStyle(), c.style);
        EXPECT_EQ (c.font.isBold(), c.bold);
        EXPECT_FLOAT_EQ (c.font.getHeight(), 15.0f);
        EXPECT_GT (inkOf (c.font), 0) << "glyphs must render from the embedded outlines";
    }
}

TEST (UiFonts, TypefacesAreMadeOnceAndFallbackVariantsDifferOnlyInTheirFallback)
{
    // Repeated calls must return the same typeface object, so the face is built once and reused.
    EXPECT_EQ (getMontserratMediumTypeface(), getMontserratMediumTypeface());
    // The fallback variants are expected to compare equal to their plain counterparts at the same
    // height.
    EXPECT_EQ (getMediumFont (17.0f), getMediumFontWithFallback (17.0f));
    EXPECT_EQ (getBoldFont (17.0f), getBoldFontWithFallback (17.0f));

    // The four faces are distinct: the heavier the weight, the more ink.
    const auto light = inkOf (getLightFont (30.0f));
    const auto medium = inkOf (getMediumFont (30.0f));
    const auto bold = inkOf (getBoldFont (30.0f));
    EXPECT_LT (light, medium);
    EXPECT_LT (medium, bold);
}

TEST (UiFonts, AnyFontMapsOntoAnEmbeddedTypeface)
{
    const auto& faces = embeddedTypefaces();

    struct Case
    {
        juce::Font font;
        juce::Typeface::Ptr expected;
    };

    // The rows fix the mapping rules. Matching ignores case, and a weight word in the name beats
    // the bold flag. The bold flag picks Bold only for a plain Montserrat name. A name containing
    // Jost maps to Jost Black unless Montserrat also appears. Every other family, the default
    // sans-serif included, lands on Montserrat Medium.
    const Case cases[] {
        { juce::Font ("MONTSERRAT LIGHT", 14.0f, juce::Font::bold), faces.light },
        { juce::Font ("Montserrat", "Light", 14.0f), faces.light },
        { juce::Font ("Montserrat", 14.0f, juce::Font::bold), faces.bold },
        { juce::Font ("montserrat medium", 14.0f, juce::Font::plain), faces.medium },
        { juce::Font ("Jost", 14.0f, juce::Font::plain), faces.jostBlack },
        { juce::Font ("Some Jost Cut", 14.0f, juce::Font::bold), faces.jostBlack },
        { juce::Font ("Montserrat Jost", 14.0f, juce::Font::plain), faces.medium },
        { juce::Font ("Arial", 14.0f, juce::Font::bold), faces.medium },
        { juce::Font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain), faces.medium },
    };

    MurGlobalLNF lookAndFeel;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.font.getTypefaceName() + " " + c.font.getTypefaceStyle()).toStdString());
        EXPECT_EQ (getEmbeddedTypefaceForFont (c.font), c.expected);
        // The look-and-feel override must agree with the free function for every row.
        EXPECT_EQ (lookAndFeel.getTypefaceForFont (c.font), c.expected);
    }
}

TEST (UiFonts, UnreadableFontFilesLeaveFontsByNameAndNeverANullTypeface)
{
    const char garbage[] = "this is not a font file at all";
    EXPECT_EQ (makeTypefaceFromFontData (garbage, sizeof (garbage)), nullptr);
    EXPECT_EQ (makeTypefaceFromFontData (nullptr, 0), nullptr);
    // Only the first 4096 bytes of a real font file, which must also be rejected.
    EXPECT_EQ (makeTypefaceFromFontData (BinaryData::MontserratMedium_ttf, 4096), nullptr) << "truncated file";

    // With a null typeface, the helper still returns a font by family name that keeps the bold
    // flag and the height.
    const auto font = makeEmbeddedFont (nullptr, "Montserrat", juce::Font::bold, 16.0f);
    EXPECT_EQ (font.getTypefaceName(), "Montserrat");
    EXPECT_TRUE (font.isBold());
    EXPECT_FLOAT_EQ (font.getHeight(), 16.0f);

    const auto& loaded = embeddedTypefaces();
    // With only the medium face present, a Jost request falls back to medium rather than returning
    // null.
    const EmbeddedTypefaces onlyMedium { loaded.medium, nullptr, nullptr, nullptr };
    EXPECT_EQ (resolveTypefaceForFont (onlyMedium, juce::Font ("Jost", 12.0f, juce::Font::plain)), loaded.medium);

    // With no embedded typeface at all the framework still receives a typeface it can draw with.
    const EmbeddedTypefaces none {};
    const auto fallback = resolveTypefaceForFont (none, juce::Font ("Montserrat", 12.0f, juce::Font::plain));
    ASSERT_NE (fallback, nullptr);
    EXPECT_NE (fallback, loaded.medium);
}

TEST (UiFonts, GlobalScopeRoutesTheFrameworksFontsThroughTheEmbeddedTypefaces)
{
    auto* originalDefault = &juce::LookAndFeel::getDefaultLookAndFeel();
    // Precondition: no scope may be active yet, or the restore check at the end would prove
    // nothing.
    ASSERT_EQ (dynamic_cast<MurGlobalLNF*> (originalDefault), nullptr);

    {
        GlobalLookAndFeelScope outer;
        auto* installed = &juce::LookAndFeel::getDefaultLookAndFeel();
        EXPECT_NE (dynamic_cast<MurGlobalLNF*> (installed), nullptr);

        // What labels, menus and text editors use: fonts by name or the default sans-serif.
        juce::Label label;
        EXPECT_EQ (label.getFont().getTypefacePtr(), getMontserratMediumTypeface());
        EXPECT_EQ (juce::Font (13.0f).getTypefacePtr(), getMontserratMediumTypeface());
        EXPECT_EQ (juce::Font ("Montserrat", 13.0f, juce::Font::bold).getTypefacePtr(), getMontserratBoldTypeface());

        {
            // A nested scope must leave the outer scope's look-and-feel installed.
            GlobalLookAndFeelScope inner;
            EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), installed);
        }

        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), installed);
    }

    // Leaving the outer scope restores the original default, after which the default sans-serif no
    // longer resolves to Montserrat Medium.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), originalDefault);
    EXPECT_NE (juce::Font (13.0f).getTypefacePtr(), getMontserratMediumTypeface());
}

TEST (UiFonts, TransparentCalloutShowsOnlyItsContent)
{
    juce::Component parent;
    parent.setSize (300, 300);
    juce::Component content;
    content.setSize (60, 40);

    // The content draws nothing, so any ink in the renders below comes from the look-and-feel's
    // drawing of the box itself.
    juce::CallOutBox box (content, { 120, 20, 20, 20 }, &parent);

    TransparentCalloutLookAndFeel transparent;
    EXPECT_EQ (transparent.getCallOutBoxBorderSize (box), 0);

    juce::LookAndFeel_V4 standard;
    box.setLookAndFeel (&standard);
    EXPECT_GT (kol::test::ui::countInkedPixels (kol::test::ui::render (box)), 0);

    box.setLookAndFeel (&transparent);
    EXPECT_EQ (kol::test::ui::countInkedPixels (kol::test::ui::render (box)), 0);
    // Detaching here matters because transparent and standard are declared after box and so are
    // destroyed first, which would leave the box holding a pointer to a destroyed object.
    box.setLookAndFeel (nullptr);
}
