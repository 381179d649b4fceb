#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace kol::state
{
// Parses UTF-8 XML text with expat and builds the element tree that juce::parseXML gives for the
// same well-formed document: raw attribute values (entities decoded, white space kept as written),
// CDATA sections as their own text elements, other text joined across comments and dropped when it
// is only white space. Refuses what is not well-formed XML, a DOCTYPE, a byte-order mark and names
// made of anything but ASCII letters, digits and "_:.-" (the framework reads only those in every
// locale). The text ends at its first zero byte, as it does for the framework's parser.
std::unique_ptr<juce::XmlElement> readXmlWithExpat (const char* utf8, std::size_t numBytes);
} // namespace kol::state
