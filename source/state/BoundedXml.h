#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// XML parsing for untrusted state data and preset files. The framework's parser was not written for
// hostile input (it over-reads, recurses and loops on damaged text), so these readers parse with
// expat and give the element tree that juce::parseXML gives for the same well-formed document
// (BoundedXmlReader.h). They refuse text with more start tags than any state or preset document
// has, a DOCTYPE, a processing instruction after the first start tag, malformed UTF-8 or anything
// that is not well-formed XML.
namespace kol::state
{
inline constexpr int maxXmlStartTags = 256;

std::unique_ptr<juce::XmlElement> parseBoundedXml (const char* utf8, std::size_t numBytes);

// Reads XML written by juce::AudioProcessor::copyXmlToBinary (the same checks as getXmlFromBinary).
std::unique_ptr<juce::XmlElement> parseBoundedXmlFromBinary (const void* data, std::size_t numBytes);
} // namespace kol::state
