/*
 * Checks a parsed XML element before it is turned into a parameter tree. The root must be one of
 * the accepted tags or, in any letter case, the parameter tree type. Its children may be PARAM
 * entries, ignored tags, or STATE groups, and STATE groups are allowed only under an accepted
 * root. Each PARAM must have no child elements, a known id and a strictly parsed value. An id may
 * repeat only with the same value, and seen tracks this across the whole walk.
 */
#include "state/ParameterTree.h"

#include "processor/params/ParameterIds.h"

#include <map>

namespace kol::state
{
namespace
{
// Depth is 0 for the root's children, so STATE groups are allowed at depths 0 and 1. A path
// root/STATE/STATE/PARAM passes, but a third nested STATE fails.
constexpr int maxStateGroupDepth = 1;

struct ValidationWalk
{
    ValidationWalk (const juce::AudioProcessorValueTreeState& parametersIn,
                    const juce::StringArray& extraIdsIn,
                    const juce::StringArray& ignoredTagsIn,
                    bool rootAcceptedIn)
        : parameters (parametersIn), extraIds (extraIdsIn), ignoredTags (ignoredTagsIn), rootAccepted (rootAcceptedIn)
    {
    }

    const juce::AudioProcessorValueTreeState& parameters;
    const juce::StringArray& extraIds;
    const juce::StringArray& ignoredTags;
    const bool rootAccepted;
    std::map<juce::String, double> seen;

    bool isKnownId (const juce::String& id) const
    {
        return parameters.getParameter (id) != nullptr || extraIds.contains (id);
    }

    bool paramEntryIsValid (const juce::XmlElement& param)
    {
        if (param.getFirstChildElement() != nullptr)
            return false;

        if (! param.hasAttribute ("id") || ! param.hasAttribute ("value"))
            return false;

        const auto id = param.getStringAttribute ("id");

        if (id.isEmpty() || ! isKnownId (id))
            return false;

        double value = 0.0;

        if (! parseStrictNumber (param.getStringAttribute ("value"), value))
            return false;

        // emplace keeps the first value it sees. A repeated id is accepted only when its value
        // parses to the same double, so "1" and "1.0" agree.
        const auto [entry, isNew] = seen.emplace (id, value);
        return isNew || entry->second == value;
    }

    bool childrenAreValid (const juce::XmlElement& element, int depth)
    {
        for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        {
            const auto tag = child->getTagName();

            if (ignoredTags.contains (tag))
                continue;

            if (tag.equalsIgnoreCase ("PARAM"))
            {
                if (! paramEntryIsValid (*child))
                    return false;

                continue;
            }

            const auto isStateGroup = rootAccepted && depth <= maxStateGroupDepth && tag.equalsIgnoreCase ("STATE");

            if (! isStateGroup || ! childrenAreValid (*child, depth + 1))
                return false;
        }

        return true;
    }
};
} // namespace

bool validateParamTree (const juce::XmlElement& root,
                        const juce::AudioProcessorValueTreeState& parameters,
                        const juce::StringArray& extraIds,
                        const juce::StringArray& acceptedRootTags,
                        const juce::StringArray& ignoredTags)
{
    ValidationWalk walk (parameters, extraIds, ignoredTags, acceptedRootTags.contains (root.getTagName()));

    if (! walk.rootAccepted && ! root.getTagName().equalsIgnoreCase (kol::params::treeType))
        return false;

    return walk.childrenAreValid (root, 0);
}
} // namespace kol::state
