/*
 * Tests the readers that turn raw parameter values, held in atomics, into the numbers the audio
 * code uses. It also tests the cutoff functions that decide whether each filter is on and what
 * cutoff it runs at. A null pointer stands for a parameter missing from the tree, and each reader
 * then returns its fallback. Each test is a table of input and expected result, with a label
 * streamed into the failure message.
 */
#include "processor/params/ParameterIds.h"
#include "processor/params/ParameterReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace p = kol::params;

constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
constexpr auto inf = std::numeric_limits<float>::infinity();

TEST (ParameterReading, FloatsFallBackAndClamp)
{
    struct Case
    {
        const char* what;
        p::FloatReadRule rule;
        bool missing;
        float raw;
        float expected;
    };
    // Non-finite input takes the rule's fallback instead of being clamped. Gain at -inf gives 0,
    // its default, not -30. Mix at +inf gives 100 only because 100 is also mix's default. Finite
    // values outside the range clamp, as 40 dB of drive becomes 36.
    const Case cases[] {
        { "drive NaN", p::driveReadRule, false, nan, 18.0f },
        { "drive missing", p::driveReadRule, true, 0.0f, 18.0f },
        { "drive above", p::driveReadRule, false, 40.0f, 36.0f },
        { "drive inside", p::driveReadRule, false, 12.5f, 12.5f },
        { "gain -inf", p::gainReadRule, false, -inf, 0.0f },
        { "gain below", p::gainReadRule, false, -31.0f, -30.0f },
        { "gain missing", p::gainReadRule, true, 0.0f, 0.0f },
        { "frequency NaN", p::frequencyReadRule, false, nan, 1000.0f },
        { "frequency below", p::frequencyReadRule, false, 20.0f, 30.0f },
        { "frequency above", p::frequencyReadRule, false, 6000.0f, 5000.0f },
        { "amount missing", p::amountReadRule, true, 0.0f, 0.5f },
        { "amount above", p::amountReadRule, false, 1.5f, 1.0f },
        { "mix inf", p::mixReadRule, false, inf, 100.0f },
        { "mix below", p::mixReadRule, false, -1.0f, 0.0f },
        { "delay NaN", p::delayReadRule, false, nan, 0.0f },
        { "delay above", p::delayReadRule, false, 7.0f, 6.0f },
    };

    for (const auto& c : cases)
    {
        std::atomic<float> raw { c.raw };
        // The missing rows pass nullptr, so their raw value is never read.
        EXPECT_EQ (p::readFloat (c.missing ? nullptr : &raw, c.rule), c.expected) << c.what;
    }
}

// The cutoffs are read unclamped with their off values as fallback; the cutoff functions decide.
TEST (ParameterReading, RawValueOnlyReplacesMissingOrNonFinite)
{
    std::atomic<float> raw { nan };
    EXPECT_EQ (p::readRawValue (&raw, p::lowPassOffValue), 20001.0f);
    EXPECT_EQ (p::readRawValue (nullptr, p::highPassOffValue), 0.0f);
    // The value 25000 lies above the high-pass range and still comes back unchanged, because this
    // reader only replaces missing or non-finite values.
    raw = 25000.0f;
    EXPECT_EQ (p::readRawValue (&raw, p::highPassOffValue), 25000.0f);
}

TEST (ParameterReading, ChoiceIndexRoundsHalfAwayAndClamps)
{
    struct Case
    {
        float raw;
        int highest;
        int expected;
    };
    // Halves round away from zero (0.5 to 1, 1.5 to 2), then the index clamps to 0..highest.
    // Non-finite input gives 0, even +inf, whereas the large finite 3e9 clamps to highest.
    const Case cases[] {
        { 2.6f, 2, 2 },  { -0.4f, 2, 0 },  { 0.5f, 2, 1 },   { 1.5f, 2, 2 },  { 1.49f, 2, 1 },
        { 7.0f, 2, 2 },  { -3.0f, 2, 0 },  { nan, 2, 0 },    { inf, 1, 0 },   { -inf, 1, 0 },
        { 1.0f, 1, 1 },  { 0.5f, 1, 1 },   { 3.0e9f, 1, 1 },
    };

    for (const auto& c : cases)
    {
        std::atomic<float> raw { c.raw };
        EXPECT_EQ (p::readChoiceIndex (&raw, c.highest), c.expected) << c.raw;
    }

    EXPECT_EQ (p::readChoiceIndex (nullptr, 2), 0);
}

TEST (ParameterReading, SwitchesAreOnAboveOneHalf)
{
    // Only values strictly above 0.5 count as on, so 0.5 itself is off; NaN and even +inf also
    // read as off.
    const std::pair<float, bool> cases[] { { 0.0f, false }, { 0.5f, false }, { 0.51f, true }, { 1.0f, true }, { nan, false }, { inf, false } };

    for (const auto& [value, expected] : cases)
    {
        std::atomic<float> raw { value };
        EXPECT_EQ (p::readSwitch (&raw), expected) << value;
    }

    EXPECT_FALSE (p::readSwitch (nullptr));
}

TEST (ParameterReading, GainFactors)
{
    EXPECT_EQ (p::decibelsToGainFactor (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (p::decibelsToGainFactor (20.0f), 10.0f);
    EXPECT_FLOAT_EQ (p::decibelsToGainFactor (-30.0f), 0.031622777f);
    // Exactly -100 dB gives a factor of zero, while -99.9 dB still gives a small positive one.
    EXPECT_EQ (p::decibelsToGainFactor (-100.0f), 0.0f);
    EXPECT_GT (p::decibelsToGainFactor (-99.9f), 0.0f);
}

TEST (CutoffFunctions, HighPass)
{
    struct Case
    {
        float cutoff;
        bool on;
        float working;
    };
    // The high-pass is on when the cutoff rounds to at least 10 Hz, so 9.49 is off and 9.5 is on.
    // The working cutoff is the rounded value clamped to 10..20000. So 10.5 runs at 11, and an off
    // or NaN cutoff still yields 10.
    const Case cases[] {
        { 0.0f, false, 10.0f },  { 9.49f, false, 10.0f },  { 9.5f, true, 10.0f },  { 10.5f, true, 11.0f },
        { 200.0f, true, 200.0f }, { 20000.0f, true, 20000.0f }, { 25000.0f, true, 20000.0f }, { nan, false, 10.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (p::highPassIsOn (c.cutoff), c.on) << c.cutoff;
        EXPECT_EQ (p::sanitiseHighPassCutoff (c.cutoff), c.working) << c.cutoff;
    }
}

TEST (CutoffFunctions, LowPass)
{
    struct Case
    {
        float cutoff;
        double sampleRate;
        bool on;
        float working;
    };
    // The low-pass is off from 20000.5 up. The working cutoff is rounded to whole hertz, raised to
    // at least 10, and capped at the lower of 20000 and 0.49 × sample rate. At 32 kHz the cap is
    // 15680 Hz, even when off; at 22050 Hz a 15000 Hz cutoff becomes 10804.5.
    const Case cases[] {
        { 20001.0f, 48000.0, false, 20000.0f }, { 20001.0f, 32000.0, false, 0.49f * 32000.0f },
        { 20000.5f, 96000.0, false, 20000.0f }, { 20000.4f, 96000.0, true, 20000.0f },
        { 2000.0f, 48000.0, true, 2000.0f },    { 5.0f, 48000.0, true, 10.0f },
        { 15000.0f, 22050.0, true, 0.49f * 22050.0f }, { 1000.4f, 48000.0, true, 1000.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (p::lowPassIsOn (c.cutoff), c.on) << c.cutoff;
        EXPECT_EQ (p::sanitiseLowPassCutoff (c.cutoff, c.sampleRate), c.working) << c.cutoff << " at " << c.sampleRate;
    }
}
} // namespace
