// Feeds arbitrary XML text to the bounded reader, compares what it accepts with the framework's
// parser, and gives it to the parameter-tree validator and, for trees it accepts, to migration
// and completion: a completed tree, and the same tree read back from its slot blob, holds exactly
// one PARAM per parameter, in range, and passes validation again.

#include "FuzzEnvironment.h"

#include "state/BoundedXml.h"
#include "state/ParameterTree.h"

#include <cstddef>
#include <cstdint>

namespace
{
void checkCompletedTree (const juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto* processorParameter : parameters.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processorParameter);
        int entries = 0;

        for (const auto& child : tree)
        {
            if (child.getProperty ("id").toString() != parameter->paramID)
                continue;

            kol::fuzz::require (child.hasType ("PARAM"), "parameter entries are PARAM");
            const auto value = (double) child.getProperty ("value");
            const auto& range = parameter->getNormalisableRange();
            kol::fuzz::require (value >= range.start && value <= range.end, "completed values lie in range");
            ++entries;
        }

        const auto excluded = parameter->paramID == "bypassOn";
        kol::fuzz::require (entries == (excluded ? 0 : 1), "one entry per parameter");
    }

    const auto xml = tree.createXml();
    kol::fuzz::require (xml != nullptr && kol::state::validateParamTree (*xml, parameters), "a completed tree validates");
}


// The framework stops reading a character reference after 8 hexadecimal or 12 decimal digits and
// takes the rest as text; the reader decodes such a reference whole, as XML defines it.
bool hasOverlongCharacterReference (const char* text, std::size_t size)
{
    for (std::size_t i = 0; i + 2 < size; ++i)
    {
        if (text[i] != '&' || text[i + 1] != '#')
            continue;

        const auto hex = text[i + 2] == 'x';
        std::size_t digits = 0;

        for (auto j = i + (hex ? 3 : 2); j < size && text[j] != ';'; ++j)
            ++digits;

        if (digits > (hex ? 8u : 12u))
            return true;
    }

    return false;
}

// Whatever the reader accepts is well-formed XML, which the framework's parser reads safely: both
// must give the same tree.
void checkSameTreeAsTheFramework (const char* text, std::size_t size, const juce::XmlElement& xml)
{
    if (hasOverlongCharacterReference (text, size))
        return;

    const auto framework = juce::parseXML (juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + size)));
    kol::fuzz::require (framework != nullptr && framework->isEquivalentTo (&xml, false), "the same tree as the framework's parser");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto& parameters = kol::fuzz::sharedProcessor().getParameterTree();
    const auto* text = reinterpret_cast<const char*> (data);
    const auto xml = kol::state::parseBoundedXml (text, size);

    if (xml == nullptr)
        return 0;

    checkSameTreeAsTheFramework (text, size, *xml);

    // The wider form with STATE groups and ignored tags, for coverage of the validator alone.
    kol::state::validateParamTree (*xml, parameters, { "extraId" }, { "PRESET" }, { "NOTE" });

    if (! kol::state::validateParamTree (*xml, parameters))
        return 0;

    auto tree = juce::ValueTree::fromXml (*xml);
    kol::state::migrateFilterOffSentinels (tree);

    if (! kol::state::completeParamTree (tree, parameters, { "bypassOn" }))
        return 0;

    checkCompletedTree (tree, parameters);

    kol::state::stripSlotIndependentState (tree);
    juce::MemoryBlock blob;
    kol::fuzz::require (kol::state::treeToSlotBlob (tree, blob), "a completed tree makes a blob");
    const auto readBack = kol::state::slotBlobToTree (blob);
    kol::fuzz::require (readBack.isValid(), "a blob reads back as a parameter tree");
    checkCompletedTree (readBack, parameters);
    return 0;
}
