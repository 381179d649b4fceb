#include "state/BoundedXml.h"

#include <cstring>
#include <limits>
#include <vector>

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

    for (std::size_t i = 0; i + 1 < numBytes; ++i)
    {
        if (text[i] != '<')
            continue;

        const auto next = text[i + 1];

        if (next == '!' && numBytes - i >= doctypeLength && std::memcmp (text + i, doctype, doctypeLength) == 0)
            return false;

        if (next != '/' && next != '!' && next != '?' && ++startTags > maxXmlStartTags)
            return false;
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseBoundedXml (const char* utf8, std::size_t numBytes)
{
    if (utf8 == nullptr || numBytes == 0 || numBytes > (std::size_t) std::numeric_limits<int>::max() - 8)
        return {};

    if (! isWithinParserLimits (utf8, numBytes))
        return {};

    // The UTF-8 decoder reads up to three bytes past a truncated sequence: give it zeros to read.
    std::vector<char> padded (numBytes + 4, 0);
    std::memcpy (padded.data(), utf8, numBytes);

    return juce::parseXML (juce::String (juce::CharPointer_UTF8 (padded.data()),
                                         juce::CharPointer_UTF8 (padded.data() + numBytes)));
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
    const auto length = juce::jmin (available, (std::size_t) declaredLength);

    return parseBoundedXml (static_cast<const char*> (data) + binaryXmlHeaderBytes, length);
}
} // namespace kol::state
