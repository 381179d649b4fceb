#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

// Text in scripts the embedded fonts lack (Japanese, Hebrew, accented Cyrillic...) drawn with an
// installed system font that has the glyphs, never as empty boxes.
//
// JUCE 7 has no per-font fallback. Its only hook is the process-wide fallback font name
// (Font::setFallbackFontName), whose typeface (Typeface::getFallbackTypeface) the FreeType faces
// of Linux consult for a missing glyph; the GDI faces that embedded fonts become on Windows never
// do. So the fallback is built in two parts: the system glyph source below is the typeface that
// fallback name resolves to, and the fonts that must fall back everywhere wrap their embedded
// typeface in a GlyphFallbackTypeface, which asks the same source for every glyph its primary lacks.
namespace orlenk::ui
{
// The family name the framework's fallback font is set to; look-and-feels resolve it to the
// system glyph source.
const juce::String& glyphFallbackFamilyName();

// Points the framework's fallback font name at the system glyph source. Called once per process
// by loadEmbeddedTypefaces.
void installGlyphFallbackFontName();

// The process-wide typeface made of the installed system fonts: each character is drawn with the
// first system font that has a glyph for it (common Unicode fonts first, then all others by name).
juce::Typeface::Ptr systemGlyphSource();

// Whether a typeface draws the character with a glyph of its own, asked without any fallback.
bool typefaceHasGlyph (juce::Typeface& typeface, juce::juce_wchar character);

// A typeface that draws with its primary and takes every glyph the primary lacks from the system
// glyph source. It carries the primary's names, metrics and, for the primary's glyphs, its kerning.
class GlyphFallbackTypeface : public juce::Typeface
{
public:
    explicit GlyphFallbackTypeface (juce::Typeface::Ptr primaryTypeface);

    const juce::Typeface::Ptr& getPrimary() const noexcept { return primary; }

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;

private:
    // The primary lacks the character and a system font has it.
    bool drawnBySource (juce::juce_wchar character);

    juce::Typeface::Ptr primary;
    juce::CriticalSection lock;
    std::map<juce::juce_wchar, bool> sourceRoute;

    JUCE_DECLARE_NON_COPYABLE (GlyphFallbackTypeface)
};
} // namespace orlenk::ui
