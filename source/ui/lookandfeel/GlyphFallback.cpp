#include "ui/lookandfeel/GlyphFallback.h"

#include <map>
#include <vector>

namespace orlenk::ui
{
namespace
{
// Set while a typeface is asked about its own glyphs: the system glyph source then answers
// nothing, so a FreeType face that consults the framework's fallback cannot claim its glyphs,
// and the source cannot recurse into itself.
thread_local bool probingGlyphs = false;

// A glyph of the source is its face's glyph with the face's index + 1 above bit 21, so glyph 0
// stays "none"; a glyph of a GlyphFallbackTypeface that comes from the source carries bit 30.
constexpr int faceShift = 21;
constexpr int glyphMask = (1 << faceShift) - 1;
constexpr int fromSourceFlag = 1 << 30;

bool isMissingGlyph (int glyph) noexcept
{
    // FreeType and DirectWrite answer 0, GDI 0xffff.
    return glyph <= 0 || glyph == 0xffff;
}

class SystemGlyphSource : public juce::Typeface
{
public:
    SystemGlyphSource() : juce::Typeface (glyphFallbackFamilyName(), "Regular") {}

    float getAscent() const override { return 0.8f; }
    float getDescent() const override { return 0.2f; }
    float getHeightToPointsFactor() const override { return 0.8f; }

    float getStringWidth (const juce::String& text) override
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        getGlyphPositions (text, glyphs, offsets);
        return offsets.getLast();
    }

    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
    {
        xOffsets.add (0.0f);
        auto x = 0.0f;

        for (auto t = text.getCharPointer(); ! t.isEmpty();)
        {
            const auto c = t.getAndAdvance();
            auto glyph = 0;

            if (const auto index = faceIndexFor (c); index >= 0)
            {
                juce::Array<int> faceGlyphs;
                juce::Array<float> faceOffsets;
                faceAt (index)->getGlyphPositions (juce::String::charToString (c), faceGlyphs, faceOffsets);

                if (! faceGlyphs.isEmpty() && faceOffsets.size() > 1)
                {
                    glyph = ((index + 1) << faceShift) | (faceGlyphs.getFirst() & glyphMask);
                    x += faceOffsets[1];
                }
            }

            glyphs.add (glyph);
            xOffsets.add (x);
        }
    }

    bool covers (juce::juce_wchar c) { return faceIndexFor (c) >= 0; }

    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override
    {
        if (auto face = faceOfGlyph (glyphNumber))
            return face->getOutlineForGlyph (glyphNumber & glyphMask, path);

        return false;
    }

    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override
    {
        if (auto face = faceOfGlyph (glyphNumber))
            return face->getEdgeTableForGlyph (glyphNumber & glyphMask, transform, fontHeight);

        return nullptr;
    }

private:
    // Unicode-wide fonts first, so a character comes from the same font wherever possible.
    static juce::StringArray candidateNames()
    {
        juce::StringArray preferred { "Noto Sans", "Noto Sans CJK JP", "Noto Sans JP", "Noto Sans Hebrew", "DejaVu Sans",
                                      "Segoe UI", "Arial", "Tahoma", "Microsoft Sans Serif", "Yu Gothic UI", "Meiryo",
                                      "MS UI Gothic", "MS Gothic", "SimSun", "Arial Unicode MS", "Droid Sans Fallback",
                                      "WenQuanYi Zen Hei", "Liberation Sans", "FreeSans" };

        auto installed = juce::Font::findAllTypefaceNames();
        installed.sortNatural();

        juce::StringArray names;

        for (const auto& name : preferred)
            if (installed.contains (name, true))
                names.add (name);

        for (const auto& name : installed)
            if (! name.containsIgnoreCase ("montserrat") && ! name.containsIgnoreCase ("jost"))
                names.addIfNotAlreadyThere (name, true);

        return names;
    }

    juce::Typeface::Ptr faceAt (int index)
    {
        const juce::ScopedLock sl (lock);
        return juce::isPositiveAndBelow (index, (int) faces.size()) ? faces[(size_t) index] : nullptr;
    }

    juce::Typeface::Ptr faceOfGlyph (int glyphNumber)
    {
        return isMissingGlyph (glyphNumber) ? nullptr : faceAt ((glyphNumber >> faceShift) - 1);
    }

    int faceIndexFor (juce::juce_wchar c)
    {
        if (probingGlyphs)
            return -1;

        const juce::ScopedLock sl (lock);

        if (const auto known = coverage.find (c); known != coverage.end())
            return known->second;

        if (! namesListed)
        {
            names = candidateNames();
            namesListed = true;
        }

        auto found = -1;

        for (int i = 0; i < names.size() && found < 0; ++i)
        {
            if (i == (int) faces.size())
                faces.push_back (juce::Typeface::createSystemTypefaceFor (juce::Font (names[i], 12.0f, juce::Font::plain)));

            if (faces[(size_t) i] != nullptr && typefaceHasGlyph (*faces[(size_t) i], c))
                found = i;
        }

        coverage[c] = found;
        return found;
    }

    juce::CriticalSection lock;
    juce::StringArray names;
    bool namesListed = false;
    std::vector<juce::Typeface::Ptr> faces;
    std::map<juce::juce_wchar, int> coverage;
};
} // namespace

const juce::String& glyphFallbackFamilyName()
{
    static const juce::String name ("KOL System Glyphs");
    return name;
}

void installGlyphFallbackFontName()
{
    juce::Font::setFallbackFontName (glyphFallbackFamilyName());
    juce::Font::setFallbackFontStyle ("Regular");
}

juce::Typeface::Ptr systemGlyphSource()
{
    // Made on first use and kept for the life of the library, like the embedded typefaces.
    static auto* source = new juce::Typeface::Ptr (new SystemGlyphSource());
    return *source;
}

namespace
{
// The typeface's glyph for one character and its outline; 0 when it has none to offer.
int glyphFor (juce::Typeface& typeface, juce::juce_wchar character, juce::Path& outline)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

    if (glyphs.size() != 1 || isMissingGlyph (glyphs.getFirst()))
        return 0;

    typeface.getOutlineForGlyph (glyphs.getFirst(), outline);
    return glyphs.getFirst();
}
} // namespace

bool typefaceHasGlyph (juce::Typeface& typeface, juce::juce_wchar character)
{
    const juce::ScopedValueSetter<bool> probing (probingGlyphs, true);

    juce::Path outline;

    if (glyphFor (typeface, character, outline) == 0)
        return false;

    // JUCE's FreeType faces hand out the font's ".notdef" box for a character they lack; a
    // character from the last private-use plane shows what that box looks like.
    juce::Path notDefined;

    if (glyphFor (typeface, 0x10fffd, notDefined) == 0)
        return true;

    // An empty box (Type 1 and many OpenType faces) cannot be told from a glyph by its outline: then
    // only an outline that draws something, or a space, is the face's own.
    if (notDefined.isEmpty())
        return ! outline.isEmpty() || juce::CharacterFunctions::isWhitespace (character);

    return outline.isEmpty() || outline.toString() != notDefined.toString();
}

GlyphFallbackTypeface::GlyphFallbackTypeface (juce::Typeface::Ptr primaryTypeface)
    : juce::Typeface (primaryTypeface->getName(), primaryTypeface->getStyle()),
      primary (std::move (primaryTypeface))
{
}

float GlyphFallbackTypeface::getAscent() const { return primary->getAscent(); }
float GlyphFallbackTypeface::getDescent() const { return primary->getDescent(); }
float GlyphFallbackTypeface::getHeightToPointsFactor() const { return primary->getHeightToPointsFactor(); }

float GlyphFallbackTypeface::getStringWidth (const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    getGlyphPositions (text, glyphs, offsets);
    return offsets.getLast();
}

bool GlyphFallbackTypeface::drawnBySource (juce::juce_wchar character)
{
    const juce::ScopedLock sl (lock);

    if (const auto known = sourceRoute.find (character); known != sourceRoute.end())
        return known->second;

    const auto bySource = ! typefaceHasGlyph (*primary, character)
                       && static_cast<SystemGlyphSource&> (*systemGlyphSource()).covers (character);
    sourceRoute[character] = bySource;
    return bySource;
}

void GlyphFallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    xOffsets.add (0.0f);
    auto x = 0.0f;
    auto source = systemGlyphSource();

    // Runs of characters drawn by one typeface keep that typeface's kerning.
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto fromSource = drawnBySource (*t);
        juce::String run;

        while (! t.isEmpty() && drawnBySource (*t) == fromSource)
            run += t.getAndAdvance();

        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        (fromSource ? source : primary)->getGlyphPositions (run, runGlyphs, runOffsets);

        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            glyphs.add (fromSource ? (runGlyphs[i] | fromSourceFlag) : runGlyphs[i]);
            xOffsets.add (x + runOffsets[i + 1]);
        }

        x += runOffsets.getLast();
    }
}

bool GlyphFallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    if ((glyphNumber & fromSourceFlag) != 0)
        return systemGlyphSource()->getOutlineForGlyph (glyphNumber & ~fromSourceFlag, path);

    return primary->getOutlineForGlyph (glyphNumber, path);
}

juce::EdgeTable* GlyphFallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    if ((glyphNumber & fromSourceFlag) != 0)
        return systemGlyphSource()->getEdgeTableForGlyph (glyphNumber & ~fromSourceFlag, transform, fontHeight);

    return primary->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
}
} // namespace orlenk::ui
