// Feeds arbitrary bytes as a preset file to the preset manager's loader: a rejected file leaves the
// live state exactly as it was; an accepted one leaves one value per parameter, each in range, the
// filter-off marker on the live tree and nothing that belongs to a compare slot.

#include "FuzzEnvironment.h"

#include "processor/params/ParameterIds.h"
#include "state/PresetManager.h"

#include <cstddef>
#include <cstdint>

namespace
{
void checkLoadedState (juce::AudioProcessorValueTreeState& parameters)
{
    const auto state = parameters.copyState();
    kol::fuzz::require ((int) state.getProperty (kol::params::filterOffSentinelsVersionProperty) == 1,
                        "the live tree keeps the filter-off marker");
    kol::fuzz::require (! state.hasProperty ("isStateA") && ! state.hasProperty ("presetName"),
                        "slot attributes never reach the live tree");

    for (auto* processorParameter : parameters.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processorParameter);
        const auto entry = state.getChildWithProperty ("id", parameter->paramID);
        kol::fuzz::require (entry.isValid(), "every parameter has an entry");

        const auto value = (double) entry.getProperty ("value");
        const auto& range = parameter->getNormalisableRange();
        kol::fuzz::require (value >= range.start && value <= range.end, "loaded values lie in range");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = kol::fuzz::sharedProcessor();
    auto& presets = *processor.getPresetManager();
    auto& parameters = processor.getParameterTree();
    const auto file = presets.getUserFolder().getChildFile ("Fuzzed.mur");

    if (! file.replaceWithData (data, size) && size > 0)
        return 0;

    const auto before = parameters.copyState().toXmlString();

    if (presets.loadPresetFile (file))
        checkLoadedState (parameters);
    else
        kol::fuzz::require (parameters.copyState().toXmlString() == before, "a rejected preset changes nothing");

    return 0;
}
