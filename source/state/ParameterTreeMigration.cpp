/*
 * Rewrites old filter-off sentinels in a parameter tree. A high-pass value near 10 or a low-pass
 * value near 20000, in a PARAM entry at any depth, becomes the current off value. A version
 * property on the root marks the tree as migrated, so a second call changes nothing.
 */
#include "state/ParameterTree.h"

#include "processor/params/ParameterIds.h"

#include <cmath>

namespace kol::state
{
namespace
{
constexpr float legacyHighPassOff = 10.0f;
constexpr float legacyLowPassOff = 20000.0f;
constexpr float legacyTolerance = 0.0001f;

bool isNear (float value, float target) noexcept
{
    return std::abs (value - target) <= legacyTolerance;
}

// A PARAM entry in any letter case: completion treats such entries as PARAM, so their values must
// be read with the same filter-off convention.
bool isParamEntry (const juce::ValueTree& node)
{
    return node.getType().toString().equalsIgnoreCase ("PARAM");
}
} // namespace

void migrateFilterOffSentinelsNode (juce::ValueTree node)
{
    if (isParamEntry (node))
    {
        const auto id = node.getProperty ("id").toString();
        // The value is compared as a float, within 0.0001 of the legacy value.
        const auto value = (float) (double) node.getProperty ("value");

        if (id == kol::params::hpfHz && isNear (value, legacyHighPassOff))
            node.setProperty ("value", (double) kol::params::highPassOffValue, nullptr);
        else if (id == kol::params::lpfHz && isNear (value, legacyLowPassOff))
            node.setProperty ("value", (double) kol::params::lowPassOffValue, nullptr);
    }

    for (auto child : node)
        migrateFilterOffSentinelsNode (child);
}

void migrateFilterOffSentinels (juce::ValueTree& tree)
{
    // The stamp is written only after the whole walk has finished.
    if (! tree.isValid() || tree.hasProperty (kol::params::filterOffSentinelsVersionProperty))
        return;

    migrateFilterOffSentinelsNode (tree);
    tree.setProperty (kol::params::filterOffSentinelsVersionProperty, kol::params::filterOffSentinelsVersion, nullptr);
}
} // namespace kol::state
