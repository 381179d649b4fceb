/*
 * Normalises a parsed parameter tree against the processor's parameters. completeParamTree works
 * on a copy. It drops each PARAM entry, matched in any letter case, whose id is unknown, excluded
 * or already seen. It rewrites each kept entry with its value clamped and snapped to the
 * parameter's range. It then adds a default entry for each remaining ranged parameter. The
 * caller's tree is replaced only when every kept value parses as a strict number.
 */
#include "state/ParameterTree.h"

#include "processor/params/ParameterIds.h"

namespace kol::state
{
namespace
{
const juce::Identifier paramType { "PARAM" };

bool isParamEntryInAnyCase (const juce::ValueTree& child)
{
    return child.getType().toString().equalsIgnoreCase (paramType.toString());
}

// A kept entry is rebuilt as a PARAM with each property once (the first occurrence, which is what
// validation read). An entry whose tag differs only in letter case, or whose XML repeated an
// attribute, would otherwise be written back differently from how it was read.
juce::ValueTree cleanParamEntry (const juce::ValueTree& child)
{
    juce::ValueTree entry (paramType);

    for (int i = 0; i < child.getNumProperties(); ++i)
    {
        const auto name = child.getPropertyName (i);

        if (! entry.hasProperty (name))
            entry.setProperty (name, child.getProperty (name), nullptr);
    }

    for (const auto& grandChild : child)
        entry.appendChild (grandChild.createCopy(), nullptr);

    return entry;
}

double clampedAndSnapped (const juce::RangedAudioParameter& parameter, double value)
{
    const auto& range = parameter.getNormalisableRange();
    // The value is clamped before it is snapped, so a stored 50000 in a 20..20000 range becomes
    // 20000 and is then snapped to a legal value.
    const auto clamped = juce::jlimit ((double) range.start, (double) range.end, value);
    return (double) range.snapToLegalValue ((float) clamped);
}
} // namespace

double defaultPlainValue (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    // The default is a normalised proportion. It is clamped to 0..1, then mapped into the plain
    // range and snapped, so it is stored in the same form as a PARAM value.
    const auto proportion = juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue());
    return (double) range.snapToLegalValue (range.convertFrom0to1 (proportion));
}

bool completeParamTree (juce::ValueTree& tree,
                        const juce::AudioProcessorValueTreeState& parameters,
                        const juce::StringArray& excludedIds)
{
    if (! tree.isValid() || ! tree.hasType (kol::params::treeType))
        return false;

    // Editing a copy means a bad value found part way through returns false and leaves the
    // caller's tree as it was.
    auto completed = tree.createCopy();
    juce::StringArray seen;

    // i is not advanced after a removal, because the next child shifts down into index i.
    for (int i = 0; i < completed.getNumChildren();)
    {
        auto child = completed.getChild (i);

        if (! isParamEntryInAnyCase (child))
        {
            ++i;
            continue;
        }

        const auto id = child.getProperty ("id").toString();
        auto* parameter = parameters.getParameter (id);

        if (parameter == nullptr || excludedIds.contains (id) || seen.contains (id))
        {
            completed.removeChild (i, nullptr);
            continue;
        }

        double value = 0.0;

        if (! parseStrictNumber (child.getProperty ("value").toString(), value))
            return false;

        auto entry = cleanParamEntry (child);
        entry.setProperty ("value", clampedAndSnapped (*parameter, value), nullptr);
        // Removing the old child and inserting the new one at i keeps the entry in its original
        // position among its siblings.
        completed.removeChild (i, nullptr);
        completed.addChild (entry, i, nullptr);

        seen.add (id);
        ++i;
    }

    // Ids that were kept are in seen and are skipped. Each other ranged parameter that is not
    // excluded gets its default plain value through setParamValue.
    for (auto* processorParameter : parameters.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processorParameter);

        if (parameter == nullptr || excludedIds.contains (parameter->paramID) || seen.contains (parameter->paramID))
            continue;

        setParamValue (completed, parameter->paramID, defaultPlainValue (*parameter));
    }

    tree = completed;
    return true;
}
} // namespace kol::state
