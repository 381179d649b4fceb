#include "state/BoundedXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using kol::state::maxXmlStartTags;
using kol::state::parseBoundedXml;
using kol::state::parseBoundedXmlFromBinary;

namespace
{
std::string nested (int depth)
{
    std::string text;

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return text;
}

std::string siblings (int count)
{
    std::string text = "<r>";

    for (int i = 1; i < count; ++i)
        text += "<p/>";

    return text + "</r>";
}
} // namespace

TEST (BoundedXml, ParsesOrdinaryDocuments)
{
    const std::string text = R"(<?xml version="1.0"?><!-- note --><KOLParamsV1 a="1"><PARAM id="x" value="1"/></KOLParamsV1>)";
    const auto xml = parseBoundedXml (text.data(), text.size());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "KOLParamsV1");
    EXPECT_EQ (xml->getNumChildElements(), 1);
}

TEST (BoundedXml, RefusesMoreStartTagsThanAnyDocumentHas)
{
    const auto atLimit = siblings (maxXmlStartTags);
    const auto overLimit = siblings (maxXmlStartTags + 1);
    EXPECT_NE (parseBoundedXml (atLimit.data(), atLimit.size()), nullptr);
    EXPECT_EQ (parseBoundedXml (overLimit.data(), overLimit.size()), nullptr);

    // Deep enough to exhaust the stack of the framework's recursive parser.
    const auto deep = nested (1000000);
    EXPECT_EQ (parseBoundedXml (deep.data(), deep.size()), nullptr);
}

TEST (BoundedXml, RefusesConstructsThatHangOrRecurseInTheFrameworkParser)
{
    const std::string selfReferencing = R"(<!DOCTYPE r [<!ENTITY a "&a;">]><r>&a;</r>)";
    EXPECT_EQ (parseBoundedXml (selfReferencing.data(), selfReferencing.size()), nullptr);

    const std::string instructionInElement = "<r><?x y?>\"</r>";
    EXPECT_EQ (parseBoundedXml (instructionInElement.data(), instructionInElement.size()), nullptr);

    const std::string declaration = "<?xml version=\"1.0\"?><?other?><r/>";
    EXPECT_NE (parseBoundedXml (declaration.data(), declaration.size()), nullptr);
}

TEST (BoundedXml, ReadsBinaryWrappedXmlLikeTheFramework)
{
    juce::XmlElement element ("KOLStateV1");
    element.setAttribute ("isStateA", "1");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (element, block);

    const auto xml = parseBoundedXmlFromBinary (block.getData(), block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->isEquivalentTo (&element, false));

    EXPECT_EQ (parseBoundedXmlFromBinary (block.getData(), 8), nullptr);
    EXPECT_EQ (parseBoundedXmlFromBinary (nullptr, block.getSize()), nullptr);

    auto wrongMagic = block;
    static_cast<char*> (wrongMagic.getData())[0] ^= 1;
    EXPECT_EQ (parseBoundedXmlFromBinary (wrongMagic.getData(), wrongMagic.getSize()), nullptr);

    // A declared length beyond the data reads only the data that is there.
    auto longerThanData = block;
    const auto hugeLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x7fffffff);
    std::memcpy (static_cast<char*> (longerThanData.getData()) + 4, &hugeLength, sizeof (hugeLength));
    EXPECT_NE (parseBoundedXmlFromBinary (longerThanData.getData(), longerThanData.getSize() - 1), nullptr);
}

TEST (BoundedXml, AcceptsOnlyWellFormedUtf8)
{
    const std::string names = "<r a=\"User/B\xC3\xA4ss \xE2\x82\xAC \xF0\x9F\x8E\xB8\"/>";
    const auto xml = parseBoundedXml (names.data(), names.size());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("a"), juce::String::fromUTF8 ("User/B\xC3\xA4ss \xE2\x82\xAC \xF0\x9F\x8E\xB8"));

    // A truncated sequence at the very end, a lone continuation byte, an overlong form, a surrogate,
    // a code point above U+10FFFF and a lead byte of a five-byte form.
    for (const std::string bad : { "<r a=\"x\"/>\xF0", "<r a=\"\x80\"/>", "<r a=\"\xC0\xAF\"/>",
                                   "<r a=\"\xED\xA0\x80\"/>", "<r a=\"\xF4\x90\x80\x80\"/>", "<r a=\"\xF8\x88\x80\x80\x80\"/>" })
    {
        const std::vector<char> exactCopy (bad.begin(), bad.end());
        EXPECT_EQ (parseBoundedXml (exactCopy.data(), exactCopy.size()), nullptr);
    }
}

// The framework's parser takes all of these, and over-reads or misreads some of them.
TEST (BoundedXml, RefusesWhatIsNotWellFormedXml)
{
    const std::string cases[] = {
        "<r a=\"1\" a=\"2\"/>",                   // a repeated attribute
        "<r><a></b></r>",                          // mismatched end tag
        "<r><a></r>",                              // unclosed element
        "<r/><r/>",                                // two roots
        "<r/>trailing text",                       // text after the root
        "<r a=\"<\"/>",                            // '<' in an attribute value
        "<r a=1/>",                                // unquoted attribute value
        "<r>&unknown;</r>",                        // undeclared entity
        "<r>&AMP;</r>",                            // entity names are case-sensitive
        "<r>&#XEd;</r>",                           // upper-case hexadecimal mark
        "<r>&#0;</r>",                             // reference to a character XML forbids
        "<r>\x01</r>",                             // a control character
        "<r>]]></r>",                              // CDATA end outside CDATA
        "<r><!-- a -- b --></r>",                  // double hyphen in a comment
        "  <?xml version=\"1.0\"?><r/>",           // declaration after white space
        "\xEF\xBB\xBF<r/>",                        // byte-order mark (the preset loader strips it first)
        "<1r/>",                                   // name starting with a digit
        "<r\xC3\xA4/>",                            // non-ASCII name
        "<r a\xC3\xA4=\"1\"/>",                    // non-ASCII attribute name
        "<PROE:><OS<TE\"&#XEd",                    // made the framework read past the text
        "<PROSET><TE\"&#X99999;999999999999OEROS<TE\"&#X",
    };

    for (const auto& text : cases)
    {
        const std::vector<char> exactCopy (text.begin(), text.end());
        EXPECT_EQ (parseBoundedXml (exactCopy.data(), exactCopy.size()), nullptr) << text;
    }

    // Nothing after a zero byte is read, as with the framework's parser.
    const std::string zeroThenGarbage ("<r a=\"1\"/>\0<<garbage", 21);
    EXPECT_NE (parseBoundedXml (zeroThenGarbage.data(), zeroThenGarbage.size()), nullptr);
}
