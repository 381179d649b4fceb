#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// XML parsing for untrusted state data. The framework's parser recurses once per nesting level and
// expands entities declared in a DOCTYPE recursively, so a damaged document could exhaust the stack.
// Its UTF-8 stepping also trusts lead bytes, so malformed UTF-8 makes it read past the text, and a
// processing instruction inside an element makes it loop forever. These readers refuse text with
// more start tags than any state or preset document has, a DOCTYPE, a processing instruction after
// the first start tag, or malformed UTF-8, before the framework parses it.
namespace kol::state
{
inline constexpr int maxXmlStartTags = 256;

std::unique_ptr<juce::XmlElement> parseBoundedXml (const char* utf8, std::size_t numBytes);

// Reads XML written by juce::AudioProcessor::copyXmlToBinary (the same checks as getXmlFromBinary).
std::unique_ptr<juce::XmlElement> parseBoundedXmlFromBinary (const void* data, std::size_t numBytes);
} // namespace kol::state
