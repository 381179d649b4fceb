/*
 * Tests how parameter values become display text and how typed text becomes values. The first
 * tests cover the free functions on their own: parseParameterText, the per-parameter ToText
 * functions and the switch helpers. The later tests go through real parameters in a
 * ParameterLayoutHost, along the path a host takes: getValueForText parses, the range clamps and
 * snaps, and getText formats again. Expected values in the host tests are therefore after clamping
 * and snapping. The last two tests check that shown text and typed-back text agree, both at chosen
 * values and over each knob's whole travel.
 */
#include "processor/params/ParameterText.h"
#include "support/ParameterLayoutHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace p = kol::params;

TEST (ParseParameterText, ReadsPlainNumbersWithOneUnitSuffix)
{
    struct Case
    {
        const char* text;
        float expected;
    };
    // These cases pin down the grammar: optional spaces, at most one sign, and digits with at most
    // one decimal point. Then at most one unit may follow, from dB, ms, sec, s, %, x, Hz or kHz,
    // in any letter case; kHz multiplies by 1000, so "2.50 kHz" gives 2500. Exponents, commas, a
    // bare "k", repeated units, "mHz", and the words nan and inf are not read.
    const Case cases[] {
        { "-6 dB", -6.0f },     { "5ms", 5.0f },          { "2 sec", 2.0f },       { "50%", 50.0f },
        { "  12.5  ", 12.5f },  { "+3", 3.0f },           { "-.5", -0.5f },        { "7.", 7.0f },
        { "3 DB", 3.0f },       { "4 S", 4.0f },          { "1.5x", 1.5f },        { "2 MS", 2.0f },
        { "200 Hz", 200.0f },   { "1000 Hz", 1000.0f },   { "200hz", 200.0f },     { "2.50 kHz", 2500.0f },
        { "2.5KHZ", 2500.0f },  { "1.00 kHz", 1000.0f },  { "-0.5 khz", -500.0f },
        // Unreadable text is 0.
        { "1e3", 0.0f },        { "1,5", 0.0f },          { "2k", 0.0f },          { "", 0.0f },
        { "dB", 0.0f },         { "-", 0.0f },            { ".", 0.0f },           { "1.2.3", 0.0f },
        { "3-", 0.0f },         { "+-3", 0.0f },          { "5 dB dB", 0.0f },     { "5 %%", 0.0f },
        { "nan", 0.0f },        { "inf", 0.0f },          { "-inf dB", 0.0f },     { "abc", 0.0f },
        { "5 mHz", 0.0f },      { "10 Hz Hz", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (p::parseParameterText (c.text), c.expected) << "'" << c.text << "'";
}

TEST (ParseParameterText, HugeNumbersStayFinite)
{
    // Sixty nines exceed the float range but clamp to the largest finite float.
    const auto huge = p::parseParameterText (juce::String::repeatedString ("9", 60));
    EXPECT_EQ (huge, std::numeric_limits<float>::max());
    EXPECT_EQ (p::parseParameterText (juce::String::repeatedString ("9", 400)), 0.0f); // reads as infinity
    // The kHz scaling is clamped as well, so sixty nines times -1000 still end at the lowest
    // finite float rather than -inf.
    EXPECT_EQ (p::parseParameterText ("-" + juce::String::repeatedString ("9", 60) + " kHz"), -std::numeric_limits<float>::max());
}

TEST (ParameterText, ValuesToText)
{
    struct Case
    {
        juce::String (*toText) (float);
        float value;
        const char* expected;
    };
    // Gain shows two decimals and no negative zero: -0.001 shows 0.00, while -0.006 shows -0.01.
    // Drive shows one decimal. Frequency shows whole hertz below 1 kHz, dropping the fraction, so
    // 999.9 shows 999; from 1000 up it shows kHz with two decimals. Amount shows 0..1 as a
    // percentage, delay shows two decimals, and mix is clamped to 0..100. Exact halves go to the
    // even neighbour: 12.5 % shows 12, 0.5 % shows 0 and 99.5 % shows 100. Both cutoffs show Off
    // at their off values.
    const Case cases[] {
        { p::gainToText, -0.001f, "0.00 dB" },      { p::gainToText, -0.006f, "-0.01 dB" },
        { p::gainToText, 0.0f, "0.00 dB" },         { p::gainToText, -30.0f, "-30.00 dB" },
        { p::gainToText, 12.345f, "12.35 dB" },     { p::driveToText, 18.0f, "18.0 dB" },
        { p::driveToText, 35.96f, "36.0 dB" },      { p::frequencyToText, 999.9f, "999 Hz" },
        { p::frequencyToText, 30.0f, "30 Hz" },     { p::frequencyToText, 1000.0f, "1.00 kHz" },
        { p::frequencyToText, 2500.0f, "2.50 kHz" }, { p::frequencyToText, 5000.0f, "5.00 kHz" },
        { p::amountToText, 0.125f, "12 %" },        { p::amountToText, 0.5f, "50 %" },
        { p::amountToText, 1.0f, "100 %" },         { p::highPassToText, 0.0f, "Off" },
        { p::highPassToText, 9.49f, "Off" },        { p::highPassToText, 10.5f, "10 Hz" },
        { p::highPassToText, 200.0f, "200 Hz" },    { p::highPassToText, 20000.0f, "20000 Hz" },
        { p::lowPassToText, 20001.0f, "Off" },      { p::lowPassToText, 20000.5f, "Off" },
        { p::lowPassToText, 20000.0f, "20000 Hz" }, { p::lowPassToText, 10.0f, "10 Hz" },
        { p::delayToText, -0.001f, "0.00 ms" },     { p::delayToText, 1.25f, "1.25 ms" },
        { p::delayToText, 6.0f, "6.00 ms" },        { p::mixToText, 99.5f, "100%" },
        { p::mixToText, 100.5f, "100%" },           { p::mixToText, 0.5f, "0%" },
        { p::mixToText, -3.0f, "0%" },              { p::mixToText, 42.4f, "42%" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.toText (c.value), c.expected) << c.value;
}

// 10.5 Hz shows "10 Hz" (halves to even) but counts as on, because round(10.5) = 11.
TEST (ParameterText, HighPassTextOfAHalfHertz)
{
    EXPECT_EQ (p::highPassToText (10.5f), "10 Hz");
    // 9.5 Hz also shows "10 Hz" and also counts as on, so two different on values share one text.
    EXPECT_EQ (p::highPassToText (9.5f), "10 Hz");
}

TEST (ParameterText, SwitchTexts)
{
    EXPECT_EQ (p::switchToText (true), "On");
    EXPECT_EQ (p::switchToText (false), "Off");

    struct Case
    {
        const char* text;
        bool expected;
    };
    // Trimmed, case-insensitive "true", "on" or "1" mean on; everything else means off, including
    // "yes", "2" and "1.0".
    const Case cases[] {
        { "  TRUE ", true }, { "on", true },  { "On", true },   { "1", true },    { " 1 ", true },
        { "yes", false },    { "off", false }, { "0", false },  { "2", false },   { "1.0", false },
        { "", false },       { "onn", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (p::switchFromText (c.text), c.expected) << "'" << c.text << "'";
}

// Text typed into the host, as the parameter reads it after its range clamps and snaps.
TEST (ParameterText, HostTextToValue)
{
    kol::test::ParameterLayoutHost host;

    struct Case
    {
        const char* id;
        const char* text;
        float expected;
    };
    // Each text is parsed, then clamped and snapped by the range. "2k" does not parse and gives 0,
    // which kolFreq clamps to 30. kolAmount takes its text as a percentage, so "50" gives 0.5 and
    // "0.5" gives 0.005. The word off in any case selects a cutoff's off value. Unreadable text
    // gives 0: for hpfHz that is off, but for lpfHz it clamps to 10 Hz. Choice names must match in
    // case, so "safe" gives index 0.
    const Case cases[] {
        { "kolFreq", "2k", 30.0f },              { "kolFreq", "2.50 kHz", 2500.0f },    { "kolFreq", "440", 440.0f },
        { "kolFreq", "999.6 Hz", 1000.0f },      { "kolFreq", "9 kHz", 5000.0f },
        { "kolAmount", "50", 0.5f },             { "kolAmount", "50 %", 0.5f },         { "kolAmount", "0.5", 0.005f },
        { "kolAmount", "250 %", 1.0f },          { "kolAmount", "yes", 0.0f },
        { "inputGain", "-6 dB", -6.0f },         { "inputGain", "-45", -30.0f },        { "outputGain", "3.25dB", 3.25f },
        { "kolDriveDb", "12.346", 12.35f },      { "msDelayForPhase", "5ms", 5.0f },    { "msDelayForPhase", "9", 6.0f },
        { "globalMix", "50%", 50.0f },           { "globalMix", "150", 100.0f },        { "globalMix", "-5", 0.0f },
        { "hpfHz", "OFF", 0.0f },                { "hpfHz", " off ", 0.0f },            { "hpfHz", "9", 0.0f },
        { "hpfHz", "25000", 20000.0f },          { "hpfHz", "200 Hz", 200.0f },         { "hpfHz", "1.5 kHz", 1500.0f },
        { "hpfHz", "9.5", 10.0f },               { "hpfHz", "nonsense", 0.0f },
        { "lpfHz", "off", 20001.0f },            { "lpfHz", "5", 10.0f },               { "lpfHz", "20000.6", 20001.0f },
        { "lpfHz", "20000 Hz", 20000.0f },       { "lpfHz", "2 kHz", 2000.0f },         { "lpfHz", "nonsense", 10.0f },
        { "limiterButton", "Safe", 1.0f },       { "limiterButton", "Aggro", 2.0f },    { "limiterButton", "safe", 0.0f },
        { "channelMode", "Dual Mono", 1.0f },    { "filterButton", "Post Pedal", 1.0f },
        { "bypassOn", " TRUE ", 1.0f },          { "bypassOn", "yes", 0.0f },           { "wetPolarity", "1", 1.0f },
    };

    for (const auto& c : cases)
    {
        auto& parameter = host.parameter (c.id);
        // getValueForText returns a normalised value, so it is converted back to plain units
        // before comparing.
        EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (parameter.getValueForText (c.text)), c.expected) << c.id << " '" << c.text << "'";
    }
}

TEST (ParameterText, HostShowsChoiceNamesAndSwitchTexts)
{
    kol::test::ParameterLayoutHost host;

    struct Case
    {
        const char* id;
        float value;
        const char* expected;
    };
    const Case cases[] {
        { "limiterButton", 0.0f, "Off" },       { "limiterButton", 1.0f, "Safe" },      { "limiterButton", 2.0f, "Aggro" },
        { "channelMode", 0.0f, "Stereo" },      { "channelMode", 1.0f, "Dual Mono" },   { "filterButton", 0.0f, "Pre Pedal" },
        { "filterButton", 1.0f, "Post Pedal" }, { "bypassOn", 1.0f, "On" },             { "wetPolarity", 0.0f, "Off" },
        { "kolFreq", 999.9f, "1.00 kHz" },      { "hpfHz", 0.0f, "Off" },               { "lpfHz", 20001.0f, "Off" },
    };

    for (const auto& c : cases)
    {
        auto& parameter = host.parameter (c.id);
        EXPECT_EQ (parameter.getText (parameter.convertTo0to1 (c.value), 0), c.expected) << c.id << " " << c.value;
    }
}

// Whatever text a parameter shows, typing it back lands on a value that shows the same text.
TEST (ParameterText, EveryShownTextReadsBackAsItsValue)
{
    kol::test::ParameterLayoutHost host;

    struct Grid
    {
        const char* id;
        std::vector<float> values;
    };
    // The chosen values sit at rounding edges, such as -0.004 dB next to the 0.00 boundary, and
    // 1004 to 1006 Hz around where the two-decimal kHz text changes.
    const std::vector<Grid> grids {
        { "inputGain", { -30.0f, -12.345f, -0.004f, 0.0f, 0.126f, 6.0f, 29.999f, 30.0f } },
        { "outputGain", { -30.0f, -0.5f, 0.0f, 17.77f, 30.0f } },
        { "kolDriveDb", { 0.0f, 0.04f, 0.05f, 9.99f, 18.0f, 35.96f, 36.0f } },
        { "kolFreq", { 30.0f, 31.0f, 440.0f, 999.0f, 999.6f, 1000.0f, 1004.0f, 1005.0f, 1006.0f, 2500.0f, 3333.0f, 4999.0f, 5000.0f } },
        { "kolAmount", { 0.0f, 0.004f, 0.005f, 0.125f, 0.333f, 0.5f, 0.999f, 1.0f } },
        { "hpfHz", { 0.0f, 9.0f, 10.0f, 11.0f, 199.0f, 200.0f, 201.0f, 1234.0f, 19999.0f, 20000.0f } },
        { "lpfHz", { 10.0f, 11.0f, 1999.0f, 2000.0f, 2001.0f, 12345.0f, 19999.0f, 20000.0f, 20001.0f } },
        { "msDelayForPhase", { 0.0f, 0.01f, 0.005f, 1.23f, 3.0f, 5.99f, 6.0f } },
        { "globalMix", { 0.0f, 0.4f, 0.5f, 33.3f, 66.6f, 99.5f, 100.0f } },
    };

    for (const auto& grid : grids)
    {
        auto& parameter = host.parameter (grid.id);

        // The whole travel as well as the chosen values.
        auto values = grid.values;
        // Adds 201 positions spaced 0.005 apart from proportion 0 to 1, so every grid also covers
        // its whole travel.
        for (int step = 0; step <= 200; ++step)
            values.push_back (parameter.convertFrom0to1 ((float) step / 200.0f));

        for (const auto value : values)
        {
            const auto normalised = parameter.convertTo0to1 (value);
            const auto shown = parameter.getText (normalised, 0);
            const auto readBack = parameter.getValueForText (shown);
            // Texts are compared rather than values, which tolerates the precision a text drops:
            // 1004 Hz shows "1.00 kHz" and reads back as 1000, which shows the same text.
            EXPECT_EQ (parameter.getText (readBack, 0), shown) << grid.id << " at " << value;
        }
    }
}

TEST (ParameterText, ShownFrequenciesReadBackExactly)
{
    kol::test::ParameterLayoutHost host;

    struct Case
    {
        const char* id;
        float value;
        float expected;
    };
    const Case cases[] {
        { "kolFreq", 2500.0f, 2500.0f }, { "kolFreq", 1004.0f, 1000.0f }, { "kolFreq", 440.0f, 440.0f },
        { "hpfHz", 200.0f, 200.0f },     { "hpfHz", 10.0f, 10.0f },       { "hpfHz", 0.0f, 0.0f },
        { "lpfHz", 2000.0f, 2000.0f },   { "lpfHz", 20000.0f, 20000.0f }, { "lpfHz", 20001.0f, 20001.0f },
    };

    for (const auto& c : cases)
    {
        auto& parameter = host.parameter (c.id);
        // Exact read-back holds only where the text carries the whole value. kolFreq at 1004 Hz
        // shows "1.00 kHz", so it reads back as 1000.
        const auto shown = parameter.getText (parameter.convertTo0to1 (c.value), 0);
        EXPECT_EQ (parameter.convertFrom0to1 (parameter.getValueForText (shown)), c.expected) << c.id << " '" << shown << "'";
    }
}
} // namespace
