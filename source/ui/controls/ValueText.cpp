/*
 * Skips zeros, points and commas after the minus. Any other digit keeps the text unchanged
 * ("-0.05"); any non-digit ends the scan and drops the minus ("-0.00 dB" gives "0.00 dB").
 */
#include "ui/controls/ValueText.h"

namespace orlenk::ui
{
juce::String stripNegativeZero (const juce::String& text)
{
    if (! text.startsWith ("-0"))
        return text;

    for (auto p = text.getCharPointer() + 1; ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '.' || c == ',' || c == '0')
            continue;

        if (juce::CharacterFunctions::isDigit (c))
            return text;

        break;
    }

    return text.substring (1);
}
} // namespace orlenk::ui
