/*
 * Screens untrusted UTF-8 XML before the expat reader sees it. A cheap byte scan refuses a
 * DOCTYPE, a processing instruction after the first start tag and more than maxXmlStartTags start
 * tags. A second pass refuses malformed UTF-8, and only text that passes both is parsed.
 * parseBoundedXmlFromBinary unwraps the eight-byte header of the binary form, a magic number and
 * then a length, and feeds the payload to the same path.
 */
#include "state/BoundedXml.h"

#include "state/BoundedXmlReader.h"

#include <cstring>

namespace kol::state
{
namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
constexpr std::size_t binaryXmlHeaderBytes = 8;

bool isWithinParserLimits (const char* text, std::size_t numBytes)
{
    static constexpr char doctype[] = "<!DOCTYPE";
    constexpr auto doctypeLength = sizeof (doctype) - 1;
    int startTags = 0;

    // Counts every '<' not followed by '/', '!' or '?' as a start tag, even one inside a comment
    // or CDATA section, so the count can only overstate the real number.
    for (std::size_t i = 0; i + 1 < numBytes; ++i)
    {
        if (text[i] != '<')
            continue;

        const auto next = text[i + 1];

        if (next == '!' && numBytes - i >= doctypeLength && std::memcmp (text + i, doctype, doctypeLength) == 0)
            return false;

        // Never in a state or preset document (and the framework's parser loops forever on one).
        if (next == '?' && startTags > 0)
            return false;

        if (next != '/' && next != '!' && next != '?' && ++startTags > maxXmlStartTags)
            return false;
    }

    return true;
}

bool isContinuation (unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xbf) noexcept
{
    return byte >= low && byte <= high;
}

// Well-formed UTF-8 (RFC 3629).
bool isWellFormedUtf8 (const char* text, std::size_t numBytes) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    for (std::size_t i = 0; i < numBytes;)
    {
        const auto lead = bytes[i];
        const auto remaining = numBytes - i - 1;
        const auto next = [&] (std::size_t offset) { return bytes[i + offset]; };

        if (lead < 0x80)
        {
            i += 1;
        }
        else if (lead >= 0xc2 && lead <= 0xdf)
        {
            if (remaining < 1 || ! isContinuation (next (1)))
                return false;

            i += 2;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            // The lower bound 0xa0 after 0xe0 refuses overlong three-byte forms, and the upper
            // bound 0x9f after 0xed refuses the UTF-16 surrogates: ED A0 80 fails.
            const auto low = lead == 0xe0 ? 0xa0 : 0x80;
            const auto high = lead == 0xed ? 0x9f : 0xbf;

            if (remaining < 2 || ! isContinuation (next (1), (unsigned char) low, (unsigned char) high) || ! isContinuation (next (2)))
                return false;

            i += 3;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            // Likewise 0x90 after 0xf0 refuses overlong four-byte forms and 0x8f after 0xf4 stops
            // at U+10FFFF; lead bytes 0x80 to 0xc1 and 0xf5 and up fall to the final else.
            const auto low = lead == 0xf0 ? 0x90 : 0x80;
            const auto high = lead == 0xf4 ? 0x8f : 0xbf;

            if (remaining < 3 || ! isContinuation (next (1), (unsigned char) low, (unsigned char) high)
                || ! isContinuation (next (2)) || ! isContinuation (next (3)))
                return false;

            i += 4;
        }
        else
        {
            return false;
        }
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseBoundedXml (const char* utf8, std::size_t numBytes)
{
    if (utf8 == nullptr || numBytes == 0 || ! isWithinParserLimits (utf8, numBytes) || ! isWellFormedUtf8 (utf8, numBytes))
        return {};

    return readXmlWithExpat (utf8, numBytes);
}

std::unique_ptr<juce::XmlElement> parseBoundedXmlFromBinary (const void* data, std::size_t numBytes)
{
    if (data == nullptr || numBytes <= binaryXmlHeaderBytes)
        return {};

    if (juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (declaredLength <= 0)
        return {};

    const auto available = numBytes - binaryXmlHeaderBytes;
    // A payload shorter than its declared length is parsed as far as it goes: declared 100 with 60
    // bytes after the header parses 60, and bytes past the declared length are ignored.
    const auto length = juce::jmin (available, (std::size_t) declaredLength);

    return parseBoundedXml (static_cast<const char*> (data) + binaryXmlHeaderBytes, length);
}
} // namespace kol::state
