#include "state/ParameterTree.h"

#include <cmath>
#include <limits>

namespace kol::state
{
namespace
{
bool isDecimalDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

int skipDigits (juce::String::CharPointerType& p) noexcept
{
    int count = 0;

    while (isDecimalDigit (*p))
    {
        ++p;
        ++count;
    }

    return count;
}

bool hasStrictNumberShape (juce::String::CharPointerType p) noexcept
{
    if (*p == '+' || *p == '-')
        ++p;

    auto digits = skipDigits (p);

    if (*p == '.')
    {
        ++p;
        digits += skipDigits (p);
    }

    if (digits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        if (skipDigits (p) == 0)
            return false;
    }

    return p.isEmpty();
}

// Significant digits (leading zeros skipped) of the digit run at p; p moves past the run.
int countSignificantDigits (juce::String::CharPointerType& p, bool& anyNonZero) noexcept
{
    int count = 0;

    for (; isDecimalDigit (*p); ++p)
        if (*p != '0' || count > 0)
            ++count;

    anyNonZero = anyNonZero || count > 0;
    return count;
}

// The framework's reader adds up the exponent in an int, which overflows for an exponent of ten or
// more digits, and writes a wrong exponent for more than about a thousand integer digits without
// one. Such numbers (shape already checked) are decided here: zero, or beyond any double (false).
// No text within the state size limits has enough digits to bring them back into range.
bool readExtremeNumber (juce::String::CharPointerType p, bool& finite, double& number) noexcept
{
    const auto negative = *p == '-';

    if (*p == '+' || *p == '-')
        ++p;

    bool mantissaIsNonZero = false;
    const auto integerDigits = countSignificantDigits (p, mantissaIsNonZero);

    if (*p == '.')
    {
        ++p;
        countSignificantDigits (p, mantissaIsNonZero);
    }

    if (*p != 'e' && *p != 'E')
    {
        if (integerDigits <= std::numeric_limits<double>::max_exponent10 + 1)
            return false;

        finite = false;
        return true;
    }

    ++p;
    const auto negativeExponent = *p == '-';

    if (*p == '+' || *p == '-')
        ++p;

    bool exponentIsNonZero = false;

    if (countSignificantDigits (p, exponentIsNonZero) < 10)
        return false;

    finite = ! mantissaIsNonZero || negativeExponent;
    number = negative ? -0.0 : 0.0;
    return true;
}
} // namespace

bool parseStrictNumber (const juce::String& text, double& number)
{
    const auto trimmed = text.trim();

    if (! hasStrictNumberShape (trimmed.getCharPointer()))
        return false;

    auto finite = true;
    auto value = 0.0;

    if (readExtremeNumber (trimmed.getCharPointer(), finite, value))
    {
        if (! finite)
            return false;
    }
    else
    {
        auto reader = trimmed.getCharPointer();
        value = juce::CharacterFunctions::readDoubleValue (reader);
    }

    if (! std::isfinite (value))
        return false;

    number = value;
    return true;
}
} // namespace kol::state
