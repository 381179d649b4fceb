// Restores a host state built from readable parts, so that mutations reach the document and slot
// validation rather than breaking the binary wrapper or the base64 text. The input is the state
// document's XML, a zero byte, slot A's parameter-tree XML, a zero byte and slot B's; every "{A}"
// and "{B}" in the document becomes that slot's tree in the binary XML wrapper, as base64 text.
// The result goes through the same checks as the raw state target.

#include "FuzzEnvironment.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
juce::MemoryBlock wrapInBinaryXml (const char* text, std::size_t length)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) length);
    out.write (text, length);
    out.writeByte (0);
    out.flush();
    return block;
}

// Only the first slot element of each name is read, so a few copies are plenty (and keep the
// document within the state's size limit).
void replaceFirstFew (std::string& text, const std::string& placeholder, const std::string& replacement)
{
    auto at = text.find (placeholder);

    for (int copies = 0; copies < 4 && at != std::string::npos; ++copies, at = text.find (placeholder, at + replacement.size()))
        text.replace (at, placeholder.size(), replacement);
}

const char* nextPart (const char*& cursor, const char* end, std::size_t& length)
{
    const auto* start = cursor;
    const auto* stop = std::find (start, end, '\0');
    length = (std::size_t) (stop - start);
    cursor = stop == end ? end : stop + 1;
    return start;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto* cursor = reinterpret_cast<const char*> (data);
    const auto* end = cursor + size;
    std::size_t documentLength = 0, slotALength = 0, slotBLength = 0;
    const auto* document = nextPart (cursor, end, documentLength);
    const auto* slotA = nextPart (cursor, end, slotALength);
    const auto* slotB = nextPart (cursor, end, slotBLength);

    // Plain bytes, not juce::String: the document may hold malformed UTF-8 for the reader to refuse.
    std::string text (document, documentLength);
    replaceFirstFew (text, "{A}", wrapInBinaryXml (slotA, slotALength).toBase64Encoding().toStdString());
    replaceFirstFew (text, "{B}", wrapInBinaryXml (slotB, slotBLength).toBase64Encoding().toStdString());

    const auto state = wrapInBinaryXml (text.data(), text.size());
    kol::fuzz::restoreStateAndCheck (state.getData(), state.getSize());
    return 0;
}
