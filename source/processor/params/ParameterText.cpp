/*
 * Converts parameter values to display text and parses typed text back; these functions serve as
 * the parameters' text callbacks. Parsing funnels through parseParameterText, which strips one
 * unit suffix, accepts only plain decimals and applies the suffix's scale. The per-parameter
 * functions add percent scaling, clamping, the word "off" and cutoff snapping from CutoffKnobMap.
 */
#include "processor/params/ParameterText.h"

#include "processor/params/CutoffKnobMap.h"
#include "processor/params/ParameterIds.h"
#include "processor/params/ParameterReading.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace kol::params
{
namespace
{
    struct UnitSuffix
    {
        const char* text;
        // Multiplier applied after the number is read, so "1.5 kHz" becomes 1500.
        double scale;
    };

    // Tested in this order; the first match is removed. "kHz" comes before "Hz".
    constexpr UnitSuffix unitSuffixes[] {
        { "khz", 1000.0 }, { "hz", 1.0 }, { "%", 1.0 }, { "db", 1.0 },
        { "ms", 1.0 },     { "sec", 1.0 }, { "s", 1.0 }, { "x", 1.0 }
    };

    // Digits, at most one ".", and a sign only in front.
    bool isPlainDecimal (const juce::String& text)
    {
        // Rejects exponents, inner spaces, a second point and a bare sign or point: "-1.5" passes,
        // while "1e3", "." and "1 000" fail.
        bool seenDigit = false;
        bool seenPoint = false;

        for (int i = 0; i < text.length(); ++i)
        {
            const auto c = text[i];

            if (juce::CharacterFunctions::isDigit (c))
                seenDigit = true;
            else if ((c == '+' || c == '-') && i == 0)
                continue;
            else if (c == '.' && ! seenPoint)
                seenPoint = true;
            else
                return false;
        }

        return seenDigit;
    }

    juce::String withTwoDecimals (float value)
    {
        const juce::String text ((double) value, 2);
        // A tiny negative such as -0.001 formats as "-0.00"; it is shown as "0.00" instead.
        return text == "-0.00" ? juce::String ("0.00") : text;
    }

    bool isOffText (const juce::String& text)
    {
        return text.trim().equalsIgnoreCase ("off");
    }
} // namespace

float parseParameterText (const juce::String& text)
{
    auto number = text.trim();
    auto scale = 1.0;

    for (const auto& suffix : unitSuffixes)
    {
        if (number.endsWithIgnoreCase (suffix.text))
        {
            number = number.dropLastCharacters ((int) std::strlen (suffix.text)).trim();
            scale = suffix.scale;
            break;
        }
    }

    // Anything that is not a plain number, empty text included, parses as 0 rather than failing.
    if (! isPlainDecimal (number))
        return 0.0f;

    auto characters = number.getCharPointer();
    const auto value = juce::CharacterFunctions::readDoubleValue (characters) * scale;

    if (! std::isfinite (value))
        return 0.0f;

    // A long digit string can exceed the float range; clamping keeps the cast finite.
    constexpr auto largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, value);
}

juce::String switchToText (bool isOn)
{
    return isOn ? "On" : "Off";
}

bool switchFromText (const juce::String& text)
{
    const auto trimmed = text.trim();
    // Only on and true (in any case) and 1 count as on; any other text is off.
    return trimmed.equalsIgnoreCase ("on") || trimmed.equalsIgnoreCase ("true") || trimmed == "1";
}

juce::String gainToText (float decibels)
{
    return withTwoDecimals (decibels) + " dB";
}

juce::String driveToText (float decibels)
{
    return juce::String ((double) decibels, 1) + " dB";
}

juce::String frequencyToText (float hertz)
{
    if (hertz >= 1000.0f)
        return juce::String ((double) hertz / 1000.0, 2) + " kHz";

    // Below 1 kHz the value is truncated, e.g. 999.9 gives "999 Hz", while 1500 gives "1.50 kHz".
    return juce::String ((int) hertz) + " Hz";
}

juce::String amountToText (float factor)
{
    return juce::String (juce::roundToInt (factor * 100.0f)) + " %";
}

float amountFromText (const juce::String& text)
{
    // "50 %" has its suffix stripped, parses to 50 and becomes 0.5.
    return parseParameterText (text) * 0.01f;
}

juce::String highPassToText (float hertz)
{
    // Rounding decides on or off, so 9.5 shows "10 Hz" while 9.4 shows "Off".
    return highPassIsOn (hertz) ? juce::String (juce::roundToInt (hertz)) + " Hz" : "Off";
}

float highPassFromText (const juce::String& text)
{
    // Typed cutoffs are snapped: "5 Hz" becomes off (0) and "25 kHz" becomes 20000.
    return isOffText (text) ? highPassOffValue : CutoffKnobMap::snapHighPass (parseParameterText (text));
}

juce::String lowPassToText (float hertz)
{
    return lowPassIsOn (hertz) ? juce::String (juce::roundToInt (hertz)) + " Hz" : "Off";
}

float lowPassFromText (const juce::String& text)
{
    // Here "25 kHz" means off (20001) and "5 Hz" becomes 10.
    return isOffText (text) ? lowPassOffValue : CutoffKnobMap::snapLowPass (parseParameterText (text));
}

juce::String delayToText (float milliseconds)
{
    return withTwoDecimals (milliseconds) + " ms";
}

juce::String mixToText (float percent)
{
    // The value is clamped before rounding, so the percent shown stays within 0..100.
    return juce::String (juce::roundToInt (juce::jlimit (0.0f, 100.0f, percent))) + "%";
}

float mixFromText (const juce::String& text)
{
    // "150%" gives 100 and "-5" gives 0.
    return juce::jlimit (0.0f, 100.0f, parseParameterText (text));
}
} // namespace kol::params
