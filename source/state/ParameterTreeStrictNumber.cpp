#include "state/ParameterTree.h"

#include <cmath>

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
} // namespace

bool parseStrictNumber (const juce::String& text, double& number)
{
    const auto trimmed = text.trim();

    if (! hasStrictNumberShape (trimmed.getCharPointer()))
        return false;

    auto reader = trimmed.getCharPointer();
    const auto value = juce::CharacterFunctions::readDoubleValue (reader);

    if (! std::isfinite (value))
        return false;

    number = value;
    return true;
}
} // namespace kol::state
