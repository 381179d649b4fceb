/*
 * Maps knob position 0..1 to a filter cutoff in Hz and back, and snaps values onto the legal set.
 * Both filters share two travel helpers that split the on-travel at its midpoint into a linear run
 * up to a pivot and an exponential run up to 20000 Hz. The public functions add the off zone,
 * rounding and clamping, and the range factories hand them to juce::NormalisableRange.
 */
#include "processor/params/CutoffKnobMap.h"

#include "processor/params/ParameterIds.h"
#include "processor/params/ParameterReading.h"

#include <algorithm>
#include <cmath>

namespace kol::params
{
namespace
{
    // Position t (0..1) on the part of the travel outside the off zone to a cutoff.
    float cutoffFromTravel (float t, float pivot) noexcept
    {
        // Linear half: t = 0 gives 10 Hz and t = 0.5 gives the pivot, e.g. 200 Hz for the
        // high-pass.
        if (t <= 0.5f)
            return t * 2.0f * (pivot - lowestCutoffHz) + lowestCutoffHz;

        // Exponential half: t = 1 gives pivot * (20000 / pivot) = 20000 Hz.
        return pivot * (float) std::pow ((double) (highestCutoffHz / pivot), (double) ((t - 0.5f) * 2.0f));
    }

    // The inverse of cutoffFromTravel for a cutoff within 10..20000 Hz.
    float travelFromCutoff (float cutoff, float pivot) noexcept
    {
        if (cutoff <= pivot)
            return (cutoff - lowestCutoffHz) / std::max (pivot - lowestCutoffHz, 0.0001f) * 0.5f;

        return (float) (std::log ((double) cutoff / pivot) / std::log ((double) highestCutoffHz / pivot) * 0.5 + 0.5);
    }
} // namespace

float CutoffKnobMap::highPassFromProportion (float proportion) noexcept
{
    const auto q = juce::jlimit (0.0f, 1.0f, proportion);

    // The bottom 2% of travel is off; e.g. q = 0.51 gives t = 0.49 / 0.98 = 0.5, so 200 Hz.
    if (q < offZone)
        return highPassOffValue;

    return cutoffFromTravel ((q - offZone) / (1.0f - offZone), highPassPivotHz);
}

float CutoffKnobMap::highPassToProportion (float value) noexcept
{
    const auto rounded = std::round (value);

    if (rounded < lowestCutoffHz)
        return 0.0f;

    const auto travel = travelFromCutoff (std::min (rounded, highestCutoffHz), highPassPivotHz);
    // 200 Hz gives 0.5 * 0.98 + 0.02 = 0.51, and 10 Hz gives 0.02, which is not below offZone and
    // so stays on.
    return juce::jlimit (offZone, 1.0f, travel * (1.0f - offZone) + offZone);
}

float CutoffKnobMap::snapHighPass (float value) noexcept
{
    const auto rounded = std::round (value);
    // Rounding decides: 9.4 becomes 9 and snaps to off (0), while 9.6 becomes 10 Hz.
    return rounded < lowestCutoffHz ? highPassOffValue : std::min (rounded, highestCutoffHz);
}

float CutoffKnobMap::lowPassFromProportion (float proportion) noexcept
{
    const auto q = juce::jlimit (0.0f, 1.0f, proportion);
    const auto onTravel = 1.0f - offZone;

    // The low-pass off zone is at the top: above 0.98 gives 20001, and q = 0.49 gives t = 0.5, so
    // 2000 Hz.
    if (q > onTravel)
        return lowPassOffValue;

    return cutoffFromTravel (q / onTravel, lowPassPivotHz);
}

float CutoffKnobMap::lowPassToProportion (float value) noexcept
{
    const auto rounded = std::round (value);

    // 20000.4 rounds to 20000 and stays on; only values rounding above 20000 map to the top.
    if (rounded > highestCutoffHz)
        return 1.0f;

    const auto onTravel = 1.0f - offZone;
    const auto travel = travelFromCutoff (juce::jlimit (lowestCutoffHz, highestCutoffHz, rounded), lowPassPivotHz);
    return juce::jlimit (0.0f, onTravel, travel * onTravel);
}

float CutoffKnobMap::snapLowPass (float value) noexcept
{
    const auto rounded = std::round (value);
    return rounded > highestCutoffHz ? lowPassOffValue : juce::jlimit (lowestCutoffHz, highestCutoffHz, rounded);
}

juce::NormalisableRange<float> CutoffKnobMap::highPassRange()
{
    // The lambdas ignore JUCE's start, end and interval arguments, so every conversion and snap
    // goes through the functions above.
    return { highPassOffValue,
             highestCutoffHz,
             [] (float, float, float q) { return highPassFromProportion (q); },
             [] (float, float, float v) { return highPassToProportion (v); },
             [] (float, float, float v) { return snapHighPass (v); } };
}

juce::NormalisableRange<float> CutoffKnobMap::lowPassRange()
{
    return { lowestCutoffHz,
             lowPassOffValue,
             [] (float, float, float q) { return lowPassFromProportion (q); },
             [] (float, float, float v) { return lowPassToProportion (v); },
             [] (float, float, float v) { return snapLowPass (v); } };
}
} // namespace kol::params
