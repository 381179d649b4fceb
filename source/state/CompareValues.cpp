/*
 * Builds the keys that dirty tracking compares. Plain parameter values are rounded to the
 * resolution the user sees, and filter frequencies past their limits fold into one shared off key.
 */
#include "state/CompareValues.h"

#include "processor/params/ParameterIds.h"

#include <cmath>

namespace kol::state
{
namespace
{
constexpr double filterOffKey = -1.0;
constexpr float missingParameterTolerance = 0.000001f;

bool isWholeNumberParameter (const juce::String& id) noexcept
{
    return id == kol::params::globalMix || id == kol::params::limiterButton || id == kol::params::filterButton
        || id == kol::params::wetPolarity || id == kol::params::channelMode;
}
} // namespace

double quantiseForCompare (const juce::String& parameterId, double plainValue) noexcept
{
    if (parameterId == kol::params::hpfHz)
        return std::round (plainValue) < 10.0 ? filterOffKey : (double) juce::roundToInt (plainValue);

    if (parameterId == kol::params::lpfHz)
        return std::round (plainValue) > 20000.0 ? filterOffKey : (double) juce::roundToInt (plainValue);

    if (isWholeNumberParameter (parameterId))
        return (double) juce::roundToInt (plainValue);

    // Every other value is kept to two decimals. Under the default rounding mode, 0.125 becomes
    // nearbyint(12.5) = 12, giving 0.12.
    return std::nearbyint (plainValue * 100.0) / 100.0;
}

bool slotValuesEqual (const juce::AudioProcessorValueTreeState& parameters,
                      const juce::String& parameterId,
                      float a,
                      float b) noexcept
{
    if (auto* parameter = parameters.getParameter (parameterId))
    {
        const auto& range = parameter->getNormalisableRange();
        // Both proportions go through the parameter's own range to plain values before they are
        // keyed.
        return quantiseForCompare (parameterId, (double) range.convertFrom0to1 (a))
            == quantiseForCompare (parameterId, (double) range.convertFrom0to1 (b));
    }

    // An identifier with no parameter falls back to a direct comparison of the proportions.
    return std::abs (a - b) <= missingParameterTolerance;
}
} // namespace kol::state
