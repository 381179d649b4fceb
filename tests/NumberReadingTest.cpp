// Numbers read from preset files and host state: the framework's reader with an exponent longer
// than an int holds.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct LongExponentCase
{
    const char* text;
    double expected;
};

constexpr auto infinity = std::numeric_limits<double>::infinity();

const LongExponentCase longExponentCases[] = {
    { "1e2222222222", infinity },
    { "-1e2222222222", -infinity },
    { "1e-2222222222", 0.0 },
    { "7e99999999999999999999999999", infinity },
    { "1e400", infinity },
    { "2.5e3", 2500.0 },
};
} // namespace

TEST (NumberReading, VeryLongExponentsReadAsZeroOrInfinity)
{
    for (const auto& c : longExponentCases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (juce::String (c.text).getDoubleValue(), c.expected);
        EXPECT_EQ ((double) juce::var (juce::String (c.text)), c.expected);
    }
}
