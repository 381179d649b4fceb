#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// XML parsing for untrusted state data. The framework's parser recurses once per nesting level and
// expands entities declared in a DOCTYPE recursively, so a damaged document could exhaust the stack.
// These readers refuse text with more start tags than any state or preset document has, and text
// with a DOCTYPE, before the framework parses it; they also never read past the given bytes.
namespace kol::state
{
inline constexpr int maxXmlStartTags = 256;

std::unique_ptr<juce::XmlElement> parseBoundedXml (const char* utf8, std::size_t numBytes);

// Reads XML written by juce::AudioProcessor::copyXmlToBinary (the same checks as getXmlFromBinary).
std::unique_ptr<juce::XmlElement> parseBoundedXmlFromBinary (const void* data, std::size_t numBytes);
} // namespace kol::state
