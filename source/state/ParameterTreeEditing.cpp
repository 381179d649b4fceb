/*
 * Small edits on a parameter tree's PARAM children, keyed by their id property. The functions set
 * or add a value, reset values to their defaults recursively, remove or copy entries by id, and
 * strip the slot attributes and the bypass entry from a tree.
 */
#include "state/ParameterTree.h"

#include "processor/params/ParameterIds.h"

namespace kol::state
{
namespace
{
const juce::Identifier paramType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

juce::ValueTree findParam (const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& child : tree)
        if (child.hasType (paramType) && child.getProperty (idProperty).toString() == id)
            return child;

    return {};
}
} // namespace

void setParamValue (juce::ValueTree& tree, const juce::String& id, double value)
{
    if (! tree.isValid())
        return;

    // This matches any direct child with this id, not only PARAM children. A new PARAM entry is
    // appended when no child matches.
    auto entry = tree.getChildWithProperty (idProperty, id);

    if (! entry.isValid())
    {
        entry = juce::ValueTree (paramType);
        entry.setProperty (idProperty, id, nullptr);
        tree.appendChild (entry, nullptr);
    }

    entry.setProperty (valueProperty, value, nullptr);
}

void resetParamValuesToDefaults (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        if (child.hasType (paramType))
            if (auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString()))
                child.setProperty (valueProperty, defaultPlainValue (*parameter), nullptr);

        // The call recurses into every child, so PARAM entries nested inside groups are reset too.
        // Ids with no matching parameter keep their value.
        resetParamValuesToDefaults (child, parameters);
    }
}

void removeParamById (juce::ValueTree& tree, const juce::String& id)
{
    // The loop walks backwards so that removing a child does not shift the indices still to be
    // visited. Every entry with this id is removed, duplicates included.
    for (auto i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);

        if (child.hasType (paramType) && child.getProperty (idProperty).toString() == id)
            tree.removeChild (i, nullptr);
    }
}

bool copyParamById (const juce::ValueTree& source, juce::ValueTree& destination, const juce::String& id)
{
    if (! destination.isValid())
        return false;

    // The old entry is removed even when the source has none. In that case the result is false and
    // the id is gone from the destination.
    removeParamById (destination, id);
    const auto entry = findParam (source, id);

    if (! entry.isValid())
        return false;

    destination.appendChild (entry.createCopy(), nullptr);
    return true;
}

void removeSlotAttributes (juce::ValueTree& tree)
{
    for (const auto* name : { "isStateA", "presetName" })
        while (tree.hasProperty (name))
            tree.removeProperty (name, nullptr);
}

void stripSlotIndependentState (juce::ValueTree& tree)
{
    if (! tree.isValid())
        return;

    removeSlotAttributes (tree);
    removeParamById (tree, kol::params::bypassOn);
}
} // namespace kol::state
