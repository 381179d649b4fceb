/*
 * Checks the plug-in's parameter layout against a hand-written table of expected parameters, using
 * the ParameterLayoutHost test helper. The table covers order, identifiers, names, groups, ranges,
 * defaults, parameter classes and choice lists. expectedTable is the reference that the first two
 * tests walk, one entry per host parameter in host order. The remaining tests check the value
 * mappings a flat table cannot express: the skewed frequency knob, and the two cutoff knobs. For
 * the cutoffs, CutoffKnobMap maps proportion to hertz and the parameter range then snaps the
 * result.
 */
#include "processor/params/CutoffKnobMap.h"
#include "processor/params/ParameterIds.h"
#include "support/ParameterLayoutHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using kol::params::CutoffKnobMap;

// Selects which JUCE parameter class the first test expects: toggle for AudioParameterBool, number
// for AudioParameterFloat, choice for AudioParameterChoice.
enum class Kind
{
    toggle,
    number,
    choice
};

struct ExpectedParameter
{
    const char* id;
    const char* name;
    const char* groupId;
    Kind kind;
    float start;
    float end;
    // interval is the range's step, with 0 meaning no fixed step; defaultValue is in plain units,
    // not normalised.
    float interval;
    float defaultValue;
    const char* label;
    // Empty except for choice entries, where each name's position must equal the index it selects.
    std::vector<const char*> choices;
};

// Function-local static, so the table is built once on first use and shared by every test. Rows
// must stay in host order, because the first test indexes both lists by the same position.
const std::vector<ExpectedParameter>& expectedTable()
{
    static const std::vector<ExpectedParameter> table {
        { "bypassOn", "Bypass", "general", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "", {} },
        { "inputGain", "Input", "general", Kind::number, -30.0f, 30.0f, 0.0f, 0.0f, "dB", {} },
        { "outputGain", "Output", "general", Kind::number, -30.0f, 30.0f, 0.0f, 0.0f, "dB", {} },
        { "kolDriveDb", "Drive", "pedal", Kind::number, 0.0f, 36.0f, 0.01f, 18.0f, "", {} },
        { "kolFreq", "Frequency", "pedal", Kind::number, 30.0f, 5000.0f, 1.0f, 1000.0f, "", {} },
        { "kolAmount", "Amount", "pedal", Kind::number, 0.0f, 1.0f, 0.001f, 0.5f, "", {} },
        { "limiterButton", "Limiter Mode", "advanced", Kind::choice, 0.0f, 2.0f, 1.0f, 0.0f, "", { "Off", "Safe", "Aggro" } },
        { "channelMode", "Channel Mode (ignored in mono)", "advanced", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "", { "Stereo", "Dual Mono" } },
        { "hpfHz", "HPF", "advanced", Kind::number, 0.0f, 20000.0f, 0.0f, 0.0f, "Hz", {} },
        { "lpfHz", "LPF", "advanced", Kind::number, 10.0f, 20001.0f, 0.0f, 20001.0f, "Hz", {} },
        { "filterButton", "Filters Placement", "advanced", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "", { "Pre Pedal", "Post Pedal" } },
        { "wetPolarity", "Phase Flip", "advanced", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "", {} },
        { "msDelayForPhase", "Delay (ms)", "advanced", Kind::number, 0.0f, 6.0f, 0.01f, 0.0f, "ms", {} },
        { "globalMix", "Global Mix", "advanced", Kind::number, 0.0f, 100.0f, 0.0f, 100.0f, "%", {} },
    };
    return table;
}

class ParameterLayoutTest : public ::testing::Test
{
protected:
    kol::test::ParameterLayoutHost host;
};

TEST_F (ParameterLayoutTest, ParametersFollowTheTableInHostOrder)
{
    const auto& parameters = host.getParameters();
    const auto& table = expectedTable();
    // Sizes are asserted first so the indexed loop below never reads past either list. layoutOrder
    // is a third view of the same order and must agree with both.
    ASSERT_EQ (parameters.size(), (int) table.size());
    ASSERT_EQ (table.size(), kol::params::layoutOrder.size());

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& expected = table[i];
        // Tags every failure raised in this iteration with the parameter id.
        SCOPED_TRACE (expected.id);

        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
        ASSERT_NE (parameter, nullptr);
        // The index must equal the table position, so inserting a parameter anywhere but the end
        // shifts every later index.
        EXPECT_EQ (parameter->getParameterIndex(), (int) i);
        EXPECT_EQ (parameter->getParameterID(), expected.id);
        EXPECT_STREQ (kol::params::layoutOrder[i], expected.id);
        EXPECT_EQ (parameter->getVersionHint(), 0);
        // A limit of 100 characters is wide enough that the longest name, "Channel Mode (ignored
        // in mono)", comes back untruncated.
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getLabel(), expected.label);
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);
        EXPECT_FLOAT_EQ (range.interval, expected.interval);
        // The normalised default is converted back to plain units before comparing. The next line
        // checks that the state tree's raw value starts at the same number.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), expected.defaultValue);
        EXPECT_FLOAT_EQ (host.tree.getRawParameterValue (expected.id)->load(), expected.defaultValue);

        switch (expected.kind)
        {
            case Kind::toggle:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr);
                break;
            case Kind::number:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
                // kolFreq is skewed and has its own test, FrequencyKnobCentresOnOneKilohertz;
                // every other float range must be linear.
                if (std::string (expected.id) != "kolFreq")
                {
                    EXPECT_FLOAT_EQ (range.skew, 1.0f);
                }
                break;
            case Kind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
                ASSERT_NE (choice, nullptr);
                // Asserted so the per-name loop below cannot index past a shorter choice list.
                ASSERT_EQ (choice->choices.size(), (int) expected.choices.size());
                for (size_t c = 0; c < expected.choices.size(); ++c)
                    EXPECT_EQ (choice->choices[(int) c], expected.choices[c]);
                break;
            }
        }
    }
}

TEST_F (ParameterLayoutTest, GroupsHoldTheirParameters)
{
    struct ExpectedGroup
    {
        const char* id;
        const char* name;
    };
    const ExpectedGroup groups[] { { "general", "General" }, { "pedal", "Pedal" }, { "advanced", "Advanced" } };

    // false asks for direct subgroups only, expected in the order general, pedal, advanced.
    const auto subgroups = host.getParameterTree().getSubgroups (false);
    ASSERT_EQ (subgroups.size(), 3);

    for (int g = 0; g < 3; ++g)
    {
        const auto& group = *subgroups[g];
        EXPECT_EQ (group.getID(), groups[g].id);
        EXPECT_EQ (group.getName(), groups[g].name);
        EXPECT_EQ (group.getSeparator(), "/");

        // Each parameter found in a group must have a table row naming that same group, so moving
        // a parameter between groups needs its row changed too.
        for (auto* parameter : group.getParameters (false))
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
            const auto& table = expectedTable();
            const auto entry = std::find_if (table.begin(), table.end(), [&] (const auto& e) { return id == e.id; });
            ASSERT_NE (entry, table.end());
            EXPECT_STREQ (entry->groupId, groups[g].id) << id;
        }
    }
}

TEST_F (ParameterLayoutTest, FrequencyKnobCentresOnOneKilohertz)
{
    auto& frequency = host.parameter ("kolFreq");
    // EXPECT_EQ demands the exact float. With JUCE's skewed mapping, value = 30 + 4970 ×
    // proportion^(1/skew). This skew makes proportion 0.5 give 30 + 4970 × 0.195… ≈ 1000, which
    // the next line checks.
    EXPECT_EQ (frequency.getNormalisableRange().skew, 0.42423409f);
    EXPECT_FLOAT_EQ (frequency.convertFrom0to1 (0.5f), 1000.0f);
    EXPECT_FLOAT_EQ (frequency.convertFrom0to1 (0.0f), 30.0f);
    EXPECT_FLOAT_EQ (frequency.convertFrom0to1 (1.0f), 5000.0f);
}

struct KnobCase
{
    const char* id;
    float proportion;
    float expectedValue;
};

TEST_F (ParameterLayoutTest, CutoffKnobsMapProportionsToSnappedValues)
{
    // For hpfHz, every proportion below 0.02 reads 0, the off value, and 0.02 already gives 10 Hz.
    // For lpfHz, 0.98 gives 20000 Hz and the stretch above it gives 20001, its off value.
    const KnobCase cases[] {
        { "hpfHz", 0.0f, 0.0f },       { "hpfHz", 0.01f, 0.0f },     { "hpfHz", 0.019f, 0.0f },
        { "hpfHz", 0.02f, 10.0f },     { "hpfHz", 0.51f, 200.0f },   { "hpfHz", 1.0f, 20000.0f },
        { "lpfHz", 0.0f, 10.0f },      { "lpfHz", 0.49f, 2000.0f },  { "lpfHz", 0.98f, 20000.0f },
        { "lpfHz", 0.99f, 20001.0f },  { "lpfHz", 1.0f, 20001.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (host.parameter (c.id).convertFrom0to1 (c.proportion), c.expectedValue) << c.id << " at " << c.proportion;
}

// The mapping functions on their own, before the range snaps their results.
TEST (CutoffKnobMap, FunctionsOnTheirOwn)
{
    using M = CutoffKnobMap;
    struct Case
    {
        // Must match the CutoffKnobMap signatures exactly, noexcept included, for the function
        // names to convert to this pointer.
        float (*function) (float) noexcept;
        float input;
        float expected;
    };
    // These are unsnapped results. highPassFromProportion(0.51) lands at 199.99998, and
    // proportions outside 0..1 clamp to the ends. The ToProportion functions treat 9.4 Hz as off
    // (0) and 9.5 Hz as the first on position (0.02). For the low-pass, 20000.4 Hz maps to 0.98
    // and 20000.5 Hz already maps to 1.0.
    const Case cases[] {
        { M::highPassFromProportion, 0.51f, 199.99998f },  { M::highPassFromProportion, 0.755f, 2000.0f },
        { M::highPassFromProportion, -1.0f, 0.0f },        { M::highPassFromProportion, 2.0f, 20000.0f },
        { M::lowPassFromProportion, 0.735f, 6324.5557f },  { M::lowPassFromProportion, -1.0f, 10.0f },
        { M::lowPassFromProportion, 2.0f, 20001.0f },
        { M::highPassToProportion, 0.0f, 0.0f },           { M::highPassToProportion, 9.4f, 0.0f },
        { M::highPassToProportion, 9.5f, 0.02f },          { M::highPassToProportion, 200.0f, 0.51f },
        { M::highPassToProportion, 20000.0f, 1.0f },       { M::highPassToProportion, 30000.0f, 1.0f },
        { M::lowPassToProportion, 0.0f, 0.0f },            { M::lowPassToProportion, 10.0f, 0.0f },
        { M::lowPassToProportion, 2000.0f, 0.49f },        { M::lowPassToProportion, 20000.0f, 0.98f },
        { M::lowPassToProportion, 20000.4f, 0.98f },       { M::lowPassToProportion, 20000.5f, 1.0f },
        { M::lowPassToProportion, 20001.0f, 1.0f },
        { M::snapHighPass, -5.0f, 0.0f },                  { M::snapHighPass, 9.49f, 0.0f },
        { M::snapHighPass, 9.5f, 10.0f },                  { M::snapHighPass, 199.99998f, 200.0f },
        { M::snapHighPass, 25000.0f, 20000.0f },           { M::snapLowPass, 5.0f, 10.0f },
        { M::snapLowPass, 2000.4f, 2000.0f },              { M::snapLowPass, 20000.4f, 20000.0f },
        { M::snapLowPass, 20000.5f, 20001.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (c.function (c.input), c.expected) << "input " << c.input;

    // Confirms that proportion 0.51 only gives exactly 200 in the earlier test because the range
    // snaps the result.
    EXPECT_LT (M::highPassFromProportion (0.51f), 200.0f);
}

// Every whole-hertz cutoff survives value -> proportion -> value -> snap, and the knob never runs backwards.
TEST_F (ParameterLayoutTest, CutoffKnobsAreInvertibleAndMonotonic)
{
    for (const auto* id : { "hpfHz", "lpfHz" })
    {
        SCOPED_TRACE (id);
        auto& parameter = host.parameter (id);

        // Steps by 1 Hz below 300 Hz and by 37 Hz above, so the dense low end is checked at every
        // whole hertz while the loop stays short. The span 10 to 20000 is inside the on range of
        // both filters.
        for (int hz = 10; hz <= 20000; hz += (hz < 300 ? 1 : 37))
            ASSERT_EQ (parameter.convertFrom0to1 (parameter.convertTo0to1 ((float) hz)), (float) hz);

        const auto& range = parameter.getNormalisableRange();
        auto previous = range.convertFrom0to1 (0.0f);
        // Walks 10000 evenly spaced proportions; each result must be at least the previous one. So
        // turning the knob up never lowers the cutoff, including across the jump from off to the
        // first on value.
        for (int step = 1; step <= 10000; ++step)
        {
            const auto value = range.convertFrom0to1 ((float) step / 10000.0f);
            ASSERT_GE (value, previous) << "at step " << step;
            previous = value;
        }
    }
}
} // namespace
