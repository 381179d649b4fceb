#pragma once

#include <juce_graphics/juce_graphics.h>

// The four typefaces that travel inside the plug-in and the fonts every text of the interface uses.
namespace orlenk::ui
{
struct EmbeddedTypefaces
{
    juce::Typeface::Ptr medium, light, bold, jostBlack;
};

// A typeface made from the bytes of a font file, or null when the bytes hold no usable font.
juce::Typeface::Ptr makeTypefaceFromFontData (const void* data, size_t numBytes);

// Makes the four process-wide typefaces once (Montserrat Medium, Light, Bold, then Jost Black);
// they are kept for the life of the library. Safe to call from any thread.
void loadEmbeddedTypefaces();
const EmbeddedTypefaces& embeddedTypefaces();

juce::Typeface::Ptr getMontserratMediumTypeface();
juce::Typeface::Ptr getMontserratLightTypeface();
juce::Typeface::Ptr getMontserratBoldTypeface();
juce::Typeface::Ptr getJostBlackTypeface();

// Fonts at a height in pixels. The "WithFallback" variants and the light font draw glyphs the
// embedded typeface lacks with a system font (GlyphFallback.h); their typeface wraps the embedded
// one and carries its names and metrics.
juce::Font getMediumFont (float height);
juce::Font getMediumFontWithFallback (float height);
juce::Font getBoldFont (float height);
juce::Font getBoldFontWithFallback (float height);
juce::Font getLightFont (float height);
juce::Font getJostBlackFont (float height);

// The font of a family and style at a height, set in the given typeface when there is one
// (it then carries the typeface's own family and style names).
juce::Font makeEmbeddedFont (const juce::Typeface::Ptr& typeface,
                             const juce::String& familyName,
                             int styleFlags,
                             float height);

// The same with the embedded typeface wrapped for glyph fallback.
juce::Font makeEmbeddedFontWithFallback (const juce::Typeface::Ptr& fallbackTypeface,
                                         const juce::String& familyName,
                                         int styleFlags,
                                         float height);

// Which of the given typefaces serves a font: Montserrat names go to Light when "light" appears in
// the name or style, else to Bold for a bold font, else to Medium; Jost names go to Jost Black;
// everything else to Medium. May be null when that typeface could not be made.
juce::Typeface::Ptr pickEmbeddedTypeface (const EmbeddedTypefaces& typefaces, const juce::Font& font);

// pickEmbeddedTypeface over the process-wide typefaces.
juce::Typeface::Ptr getEmbeddedTypefaceForFont (const juce::Font& font);

// What a look-and-feel hands the framework for a font: the system glyph source for the framework's
// fallback font, else the embedded pick, else Montserrat Medium, else the framework's own
// typeface, so the framework never receives null.
juce::Typeface::Ptr resolveTypefaceForFont (const EmbeddedTypefaces& typefaces, const juce::Font& font);
} // namespace orlenk::ui
