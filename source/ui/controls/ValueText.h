#pragma once

#include <juce_core/juce_core.h>

namespace orlenk::ui
{
// Removes the minus sign of a value text that shows zero ("-0.0 dB" gives "0.0 dB"): the text
// starts with "-0" and the digits up to the first character that is neither a digit, a point nor
// a comma are all 0. Any other text stays as it is.
juce::String stripNegativeZero (const juce::String& text);
} // namespace orlenk::ui
