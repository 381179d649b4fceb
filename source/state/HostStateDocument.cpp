/*
 * Turns one compare slot of a parsed state document into a CompareSlot. readSlotFromState finds
 * the slot's STATE_A or STATE_B child and decodes its base64 text with decodeSlotBlobText. It
 * parses and validates the parameter tree, migrates, completes and strips it, and re-encodes the
 * result as the slot blob. It then reads the preset name, dirty flag and comma-separated baseline
 * from root attributes. The dirty mask is not read from the document: it is derived by comparing
 * each compare parameter's stored value with the baseline. Any failure up to the blob gives an
 * invalid slot with an empty blob.
 */
#include "state/HostStateDocument.h"

#include "processor/params/ParameterIds.h"
#include "state/BoundedXml.h"
#include "state/CompareValues.h"
#include "state/ParameterTree.h"

#include <limits>

namespace kol::state
{
namespace
{
constexpr int numBaselineValues = CompareSlot::numBaselineValues;

// Any index other than 0 maps to B.
juce::String slotSuffix (int slotIndex)
{
    return slotIndex == 0 ? "A" : "B";
}

// The tag is matched ignoring letter case and the first match wins, so a repeated STATE_A element
// after the first is ignored.
const juce::XmlElement* findSlotElement (const juce::XmlElement& root, const juce::String& tag)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

// Gives an invalid tree in these cases: the element is absent, its text does not decode, the bytes
// do not parse, or the tree fails validation or completion. bypassOn is excluded from completion
// because slots never carry bypass.
juce::ValueTree readSlotTree (const juce::XmlElement& root,
                              const juce::AudioProcessorValueTreeState& parameters,
                              int slotIndex)
{
    const auto* element = findSlotElement (root, "STATE_" + slotSuffix (slotIndex));

    if (element == nullptr)
        return {};

    juce::MemoryBlock blob;

    if (! decodeSlotBlobText (element->getAllSubText().trim(), blob))
        return {};

    const auto xml = parseBoundedXmlFromBinary (blob.getData(), blob.getSize());

    if (xml == nullptr || ! validateParamTree (*xml, parameters))
        return {};

    auto tree = juce::ValueTree::fromXml (*xml);
    // Migration runs before completion, so the document's own off values are rewritten before
    // completion clamps and snaps them.
    migrateFilterOffSentinels (tree);

    if (! completeParamTree (tree, parameters, { kol::params::bypassOn }))
        return {};

    stripSlotIndependentState (tree);
    return tree;
}

// Needs exactly numBaselineValues strict numbers separated by commas. With three values,
// "0.2,1.5,0" gives 0.2, 1.0 (clamped) and 0, while "0.2,1.5" or "0.2,1.5,x" fails. On failure the
// array may be partly written, so callers use it only when this returns true.
bool readBaselineText (const juce::String& text, std::array<float, numBaselineValues>& baseline)
{
    int start = 0;

    for (int i = 0; i < numBaselineValues; ++i)
    {
        const auto comma = text.indexOfChar (start, ',');
        const auto isLast = i == numBaselineValues - 1;

        // Exactly one piece per compare parameter: a comma after each piece but the last, none after it.
        if (isLast != (comma < 0))
            return false;

        double value = 0.0;

        if (! parseStrictNumber (text.substring (start, isLast ? text.length() : comma), value))
            return false;

        baseline[(size_t) i] = (float) juce::jlimit (0.0, 1.0, value);
        // After the last piece comma is -1, but the loop ends there, so start is not used again.
        start = comma + 1;
    }

    return true;
}

// A missing or zero slotHasBaseline flag means there is no usable baseline. Otherwise the single
// attribute slotBaselineA01 or slotBaselineB01 holds all the values.
bool readDocumentBaseline (const juce::XmlElement& root,
                           const juce::String& suffix,
                           std::array<float, numBaselineValues>& baseline)
{
    const auto hasBaselineName = "slotHasBaseline" + suffix;

    if (! root.hasAttribute (hasBaselineName) || parseLeadingInteger (root.getStringAttribute (hasBaselineName)) == 0)
        return false;

    return readBaselineText (root.getStringAttribute ("slotBaseline" + suffix + "01"), baseline);
}

// Snaps the stored plain value to a legal value and converts it to 0..1, so it compares with the
// normalised baseline. An entry with no value property reads as 0 before snapping.
float storedProportion (const juce::ValueTree& tree, const juce::RangedAudioParameter& parameter)
{
    const auto entry = tree.getChildWithProperty ("id", parameter.paramID);
    const auto& range = parameter.getNormalisableRange();
    const auto value = (float) (double) entry.getProperty ("value");
    return range.convertTo0to1 (range.snapToLegalValue (value));
}
} // namespace

// Each step is clamped at limit, so value * 10 + 9 cannot overflow. For example, "-12abc" gives
// -12, "  +7" gives 7, "abc" gives 0, and a 25-digit text gives limit.
juce::int64 parseLeadingInteger (const juce::String& text) noexcept
{
    constexpr auto limit = std::numeric_limits<juce::int64>::max() / 10 - 1;
    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    juce::int64 value = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin (limit, value * 10 + (juce::int64) (*p - '0'));

    return negative ? -value : value;
}

bool decodeSlotBlobText (const juce::String& text, juce::MemoryBlock& blob)
{
    // Emptied first, so every early return leaves an empty blob.
    blob.reset();

    if (text.isEmpty() || text.length() > maxSlotTextCharacters)
        return false;

    // The text before the first dot is the declared byte count; for example, "512.xxxx" declares
    // 512.
    const auto dot = text.indexOfChar ('.');

    if (dot < 0)
        return false;

    // The framework allocates the declared size before decoding: check it first.
    const auto declaredSize = parseLeadingInteger (text.substring (0, dot));

    if (declaredSize < 1 || ! isUsableSlotBlobSize ((std::size_t) declaredSize))
        return false;

    // Reset on failure, so a partly decoded block is not handed back.
    if (! blob.fromBase64Encoding (text) || ! isUsableSlotBlobSize (blob.getSize()))
    {
        blob.reset();
        return false;
    }

    return true;
}

CompareSlot readSlotFromState (const juce::XmlElement& root,
                               const juce::AudioProcessorValueTreeState& parameters,
                               int slotIndex)
{
    jassert (slotIndex == 0 || slotIndex == 1);
    // After the debug assertion, release builds clamp the index: a negative value reads A and any
    // value above 1 reads B.
    slotIndex = juce::jlimit (0, 1, slotIndex);
    CompareSlot slot;
    const auto tree = readSlotTree (root, parameters, slotIndex);

    // The completed tree is re-encoded, so the slot keeps the validated, migrated form rather than
    // the document's bytes. An encoding outside the usable size also gives an invalid slot.
    if (! tree.isValid() || ! treeToSlotBlob (tree, slot.stateBlob) || ! isUsableSlotBlobSize (slot.stateBlob.getSize()))
    {
        slot.stateBlob.reset();
        return slot;
    }

    const auto suffix = slotSuffix (slotIndex);
    const auto presetAttribute = "slotPreset" + suffix;
    slot.presetName = root.hasAttribute (presetAttribute) ? root.getStringAttribute (presetAttribute)
                                                          : juce::String ("Factory/Default");
    slot.dirty = parseLeadingInteger (root.getStringAttribute ("slotDirty" + suffix)) != 0;

    std::array<float, numBaselineValues> documentBaseline {};
    const auto baselineUsable = readDocumentBaseline (root, suffix, documentBaseline);

    // Without a usable baseline the dirty flag is cleared. Each baseline value then becomes the
    // stored value itself, so the loop compares every value with itself.
    if (! baselineUsable)
        slot.dirty = false;

    for (int i = 0; i < numBaselineValues; ++i)
    {
        const juce::String id (kol::params::compareOrder[(size_t) i]);
        auto* parameter = parameters.getParameter (id);
        // A compare identifier that the processor does not know contributes 0.
        const auto stored = parameter != nullptr ? storedProportion (tree, *parameter) : 0.0f;
        const auto baseline = baselineUsable ? documentBaseline[(size_t) i] : stored;
        slot.baseline[(size_t) i] = baseline;

        // Bit i stands for compare parameter i in compareOrder; for example, if only the third
        // differs from its baseline, the mask is 4.
        if (! slotValuesEqual (parameters, id, stored, baseline))
            slot.dirtyMask |= 1u << i;
    }

    slot.valid = true;
    return slot;
}
} // namespace kol::state
