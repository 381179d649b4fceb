#include "ui/lookandfeel/EmbeddedFonts.h"

#include "ui/lookandfeel/GlyphFallback.h"

#include <BinaryData.h>

namespace orlenk::ui
{
namespace
{
const juce::String& montserratFamily()
{
    static const juce::String name ("Montserrat");
    return name;
}

const juce::String& montserratLightFamily()
{
    static const juce::String name ("Montserrat Light");
    return name;
}

const juce::String& jostFamily()
{
    static const juce::String name ("Jost");
    return name;
}

juce::uint32 readBigEndian32 (const juce::uint8* p) noexcept
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | (juce::uint32) p[3];
}

// A TrueType or OpenType file whose table directory lies within the data. JUCE 7's FreeType
// typeface dereferences a null face when FreeType rejects the bytes, so obvious garbage must
// never reach it.
bool looksLikeFontFile (const void* data, size_t numBytes) noexcept
{
    constexpr size_t headerSize = 12;
    constexpr size_t tableRecordSize = 16;

    if (data == nullptr || numBytes < headerSize)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto tag = readBigEndian32 (bytes);

    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */)
        return false;

    const auto numTables = (size_t) ((bytes[4] << 8) | bytes[5]);

    if (numTables == 0 || headerSize + numTables * tableRecordSize > numBytes)
        return false;

    for (size_t i = 0; i < numTables; ++i)
    {
        const auto* record = bytes + headerSize + i * tableRecordSize;
        const auto offset = (size_t) readBigEndian32 (record + 8);
        const auto length = (size_t) readBigEndian32 (record + 12);

        if (offset > numBytes || length > numBytes - offset)
            return false;
    }

    return true;
}
} // namespace

juce::Typeface::Ptr makeTypefaceFromFontData (const void* data, size_t numBytes)
{
    if (! looksLikeFontFile (data, numBytes))
        return {};

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, numBytes);

    // The framework hands back a nameless, glyphless typeface for bytes it cannot read.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return {};

    return typeface;
}

const EmbeddedTypefaces& embeddedTypefaces()
{
    // Made on first use and never released, not even at unload. The framework's fallback font is
    // pointed at the system glyph source at the same moment.
    static const auto* typefaces = (installGlyphFallbackFontName(), new EmbeddedTypefaces {
        makeTypefaceFromFontData (BinaryData::MontserratMedium_ttf, (size_t) BinaryData::MontserratMedium_ttfSize),
        makeTypefaceFromFontData (BinaryData::MontserratLight_ttf, (size_t) BinaryData::MontserratLight_ttfSize),
        makeTypefaceFromFontData (BinaryData::MontserratBold_ttf, (size_t) BinaryData::MontserratBold_ttfSize),
        makeTypefaceFromFontData (BinaryData::JostBlack_ttf, (size_t) BinaryData::JostBlack_ttfSize)
    });
    return *typefaces;
}

void loadEmbeddedTypefaces()
{
    embeddedTypefaces();
}

juce::Typeface::Ptr getMontserratMediumTypeface() { return embeddedTypefaces().medium; }
juce::Typeface::Ptr getMontserratLightTypeface() { return embeddedTypefaces().light; }
juce::Typeface::Ptr getMontserratBoldTypeface() { return embeddedTypefaces().bold; }
juce::Typeface::Ptr getJostBlackTypeface() { return embeddedTypefaces().jostBlack; }

juce::Font makeEmbeddedFont (const juce::Typeface::Ptr& typeface,
                             const juce::String& familyName,
                             int styleFlags,
                             float height)
{
    if (typeface == nullptr)
        return juce::Font (familyName, height, styleFlags);

    return juce::Font (typeface).withHeight (height);
}

juce::Font getMediumFont (float height)
{
    return makeEmbeddedFont (getMontserratMediumTypeface(), montserratFamily(), juce::Font::plain, height);
}

juce::Font makeEmbeddedFontWithFallback (const juce::Typeface::Ptr& fallbackTypeface,
                                         const juce::String& familyName,
                                         int styleFlags,
                                         float height)
{
    if (fallbackTypeface == nullptr)
        return juce::Font (familyName, height, styleFlags);

    return juce::Font (fallbackTypeface).withHeight (height);
}

namespace
{
// One fallback wrapper per embedded typeface, kept like the typefaces, so its glyph choices are
// made once per character.
struct FallbackTypefaces
{
    juce::Typeface::Ptr medium, light, bold;
};

const FallbackTypefaces& fallbackTypefaces()
{
    static const auto* typefaces = [] {
        const auto wrap = [] (const juce::Typeface::Ptr& t) -> juce::Typeface::Ptr
        {
            return t != nullptr ? new GlyphFallbackTypeface (t) : nullptr;
        };
        const auto& embedded = embeddedTypefaces();
        return new FallbackTypefaces { wrap (embedded.medium), wrap (embedded.light), wrap (embedded.bold) };
    }();
    return *typefaces;
}
} // namespace

juce::Font getMediumFontWithFallback (float height)
{
    return makeEmbeddedFontWithFallback (fallbackTypefaces().medium, montserratFamily(), juce::Font::plain, height);
}

juce::Font getBoldFont (float height)
{
    return makeEmbeddedFont (getMontserratBoldTypeface(), montserratFamily(), juce::Font::bold, height);
}

juce::Font getBoldFontWithFallback (float height)
{
    return makeEmbeddedFontWithFallback (fallbackTypefaces().bold, montserratFamily(), juce::Font::bold, height);
}

juce::Font getLightFont (float height)
{
    return makeEmbeddedFontWithFallback (fallbackTypefaces().light, montserratLightFamily(), juce::Font::plain, height);
}

juce::Font getJostBlackFont (float height)
{
    return makeEmbeddedFont (getJostBlackTypeface(), jostFamily(), juce::Font::plain, height);
}

juce::Typeface::Ptr pickEmbeddedTypeface (const EmbeddedTypefaces& typefaces, const juce::Font& font)
{
    const auto name = font.getTypefaceName().toLowerCase();

    if (name.contains ("montserrat"))
    {
        // Under FreeType the light file's family is "Montserrat" with the style "Light".
        if (name.contains ("light") || font.getTypefaceStyle().toLowerCase().contains ("light"))
            return typefaces.light;

        return font.isBold() ? typefaces.bold : typefaces.medium;
    }

    if (name.contains ("jost"))
        return typefaces.jostBlack;

    return typefaces.medium;
}

juce::Typeface::Ptr getEmbeddedTypefaceForFont (const juce::Font& font)
{
    return pickEmbeddedTypeface (embeddedTypefaces(), font);
}

juce::Typeface::Ptr resolveTypefaceForFont (const EmbeddedTypefaces& typefaces, const juce::Font& font)
{
    // The framework's fallback font, asked for glyphs the embedded faces lack.
    if (font.getTypefaceName() == glyphFallbackFamilyName())
        return systemGlyphSource();

    if (auto picked = pickEmbeddedTypeface (typefaces, font))
        return picked;

    if (typefaces.medium != nullptr)
        return typefaces.medium;

    // The framework's own sans-serif; its text code cannot work with a null typeface.
    return juce::Font::getDefaultTypefaceForFont (
        juce::Font (juce::Font::getDefaultSansSerifFontName(), font.getTypefaceStyle(), font.getHeight()));
}
} // namespace orlenk::ui
