/*
 * Builds the fourteen host parameters in three groups, taking each float's span and default from
 * the read rules the audio path clamps with, and its text conversion from the ParameterText
 * functions. Small factory helpers fix the shared settings: ParameterIDs with version hint 0,
 * switches defaulting to off, choices defaulting to index 0. The order of the addChild and add
 * calls sets the host-facing order.
 */
#include "processor/params/ParameterLayout.h"

#include "processor/params/CutoffKnobMap.h"
#include "processor/params/ParameterIds.h"
#include "processor/params/ParameterReading.h"
#include "processor/params/ParameterText.h"

#include <cmath>

namespace
{
using FloatAttributes = juce::AudioParameterFloatAttributes;

// Every float parameter made here gets the generic category, a unit label and both text callbacks.
std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id,
                                                      const char* name,
                                                      juce::NormalisableRange<float> range,
                                                      float defaultValue,
                                                      const char* label,
                                                      FloatAttributes::StringFromValue toText,
                                                      FloatAttributes::ValueFromString fromText)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 },
                                                        name,
                                                        std::move (range),
                                                        defaultValue,
                                                        FloatAttributes()
                                                            .withLabel (label)
                                                            .withCategory (juce::AudioProcessorParameter::genericParameter)
                                                            .withStringFromValueFunction (std::move (toText))
                                                            .withValueFromStringFunction (std::move (fromText)));
}

// Interval 0 leaves the value continuous, with no skew.
juce::NormalisableRange<float> linearRange (kol::params::FloatReadRule rule, float interval)
{
    return { rule.minimum, rule.maximum, interval };
}

// Two-state switch, default off, whose text is On or Off.
std::unique_ptr<juce::AudioParameterBool> makeSwitch (const char* id, const char* name)
{
    return std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { id, 0 },
        name,
        false,
        juce::AudioParameterBoolAttributes()
            .withStringFromValueFunction ([] (bool isOn, int) { return kol::params::switchToText (isOn); })
            .withValueFromStringFunction ([] (const juce::String& text) { return kol::params::switchFromText (text); }));
}

// The default is the first entry of the list.
std::unique_ptr<juce::AudioParameterChoice> makeChoice (const char* id, const char* name, const juce::StringArray& choices)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 0 }, name, choices, 0);
}

// 1000 Hz at the middle of the knob, computed in single precision.
float frequencySkew()
{
    const auto rule = kol::params::frequencyReadRule;
    // middle = (1000 - 30) / (5000 - 30) ≈ 0.1952, so skew = ln 0.5 / ln 0.1952 ≈ 0.424; JUCE maps
    // proportion p to start + (end - start) * p^(1/skew), so p = 0.5 gives back 1000 Hz.
    const auto middle = (rule.fallback - rule.minimum) / (rule.maximum - rule.minimum);
    return std::log (0.5f) / std::log (middle);
}
} // namespace

namespace kol::params
{
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    namespace p = kol::params;

    // The third argument is the group's subgroup separator.
    auto general = std::make_unique<juce::AudioProcessorParameterGroup> ("general", "General", "/");
    general->addChild (makeSwitch (p::bypassOn, "Bypass"));
    // Gain is continuous over -30..30 dB with default 0; typed text such as "-3 dB" goes through
    // parseParameterText, which strips the unit.
    general->addChild (makeFloat (p::inputGain, "Input", linearRange (p::gainReadRule, 0.0f), p::gainReadRule.fallback,
                                  "dB", [] (float v, int) { return p::gainToText (v); }, p::parseParameterText));
    general->addChild (makeFloat (p::outputGain, "Output", linearRange (p::gainReadRule, 0.0f), p::gainReadRule.fallback,
                                  "dB", [] (float v, int) { return p::gainToText (v); }, p::parseParameterText));

    const auto& freq = p::frequencyReadRule;
    auto pedal = std::make_unique<juce::AudioProcessorParameterGroup> ("pedal", "Pedal", "/");
    // Drive steps in 0.01 dB over 0..36, default 18.
    pedal->addChild (makeFloat (p::kolDriveDb, "Drive", linearRange (p::driveReadRule, 0.01f), p::driveReadRule.fallback,
                                "", [] (float v, int) { return p::driveToText (v); }, p::parseParameterText));
    // Frequency moves in whole hertz over 30..5000 with the skew above, so the knob's middle sits
    // at the 1000 Hz default.
    pedal->addChild (makeFloat (p::kolFreq, "Frequency", { freq.minimum, freq.maximum, 1.0f, frequencySkew() }, freq.fallback,
                                "", [] (float v, int) { return p::frequencyToText (v); }, p::parseParameterText));
    // Amount is stored as 0..1 but shown and typed as percent, so its parser divides by 100.
    pedal->addChild (makeFloat (p::kolAmount, "Amount", linearRange (p::amountReadRule, 0.001f), p::amountReadRule.fallback,
                                "", [] (float v, int) { return p::amountToText (v); }, p::amountFromText));

    auto advanced = std::make_unique<juce::AudioProcessorParameterGroup> ("advanced", "Advanced", "/");
    // The choice counts match the audio path's limits: three limiter modes (highest index 2) and
    // two entries for each two-way choice (highest index 1).
    advanced->addChild (makeChoice (p::limiterButton, "Limiter Mode", { "Off", "Safe", "Aggro" }));
    advanced->addChild (makeChoice (p::channelMode, "Channel Mode (ignored in mono)", { "Stereo", "Dual Mono" }));
    // Both filters use the knob map's custom ranges and start at their off values, 0 for the
    // high-pass and 20001 for the low-pass, so both filters are off by default.
    advanced->addChild (makeFloat (p::hpfHz, "HPF", p::CutoffKnobMap::highPassRange(), p::highPassOffValue,
                                   "Hz", [] (float v, int) { return p::highPassToText (v); }, p::highPassFromText));
    advanced->addChild (makeFloat (p::lpfHz, "LPF", p::CutoffKnobMap::lowPassRange(), p::lowPassOffValue,
                                   "Hz", [] (float v, int) { return p::lowPassToText (v); }, p::lowPassFromText));
    advanced->addChild (makeChoice (p::filterButton, "Filters Placement", { "Pre Pedal", "Post Pedal" }));
    advanced->addChild (makeSwitch (p::wetPolarity, "Phase Flip"));
    // Delay steps in 0.01 ms over 0..6, default 0.
    advanced->addChild (makeFloat (p::msDelayForPhase, "Delay (ms)", linearRange (p::delayReadRule, 0.01f), p::delayReadRule.fallback,
                                   "ms", [] (float v, int) { return p::delayToText (v); }, p::parseParameterText));
    // Mix is continuous over 0..100 percent; mixFromText clamps typed values into that span.
    advanced->addChild (makeFloat (p::globalMix, "Global Mix", linearRange (p::mixReadRule, 0.0f), p::mixReadRule.fallback,
                                   "%", [] (float v, int) { return p::mixToText (v); }, p::mixFromText));

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Adding the groups in this order, with the children above, gives exactly layoutOrder; keep
    // the two in step.
    layout.add (std::move (general), std::move (pedal), std::move (advanced));
    return layout;
}
} // namespace kol::params
