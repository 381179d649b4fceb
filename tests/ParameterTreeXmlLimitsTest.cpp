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

TEST (BoundedXml, RefusesDocumentTypeDeclarations)
{
    const std::string selfReferencing = R"(<!DOCTYPE r [<!ENTITY a "&a;">]><r>&a;</r>)";
    EXPECT_EQ (parseBoundedXml (selfReferencing.data(), selfReferencing.size()), nullptr);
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

TEST (BoundedXml, TruncatedUtf8AtTheEndIsReadSafely)
{
    // A lead byte of a four-byte sequence as the very last byte of the data (checked under ASan).
    const std::string text = "<r a=\"x\"/>\xF0";
    const std::vector<char> exactCopy (text.begin(), text.end());
    const auto xml = parseBoundedXml (exactCopy.data(), exactCopy.size());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "r");
}
