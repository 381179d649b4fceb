// Feeds arbitrary XML text to the parameter-tree validator and, for trees it accepts, to migration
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto& parameters = kol::fuzz::sharedProcessor().getParameterTree();
    const auto xml = kol::state::parseBoundedXml (reinterpret_cast<const char*> (data), size);

    if (xml == nullptr)
        return 0;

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
