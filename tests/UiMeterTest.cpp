/*
 * Checks SimpleVUMeter's ballistics and drawing through MeterRig, which feeds the meter a level
 * and an active flag through lambdas and moves a VirtualClock forward before each tick. The
 * expected behaviour covers several rules. Levels are clamped, and non-finite levels are silence.
 * Rises follow a 40 ms constant and falls a 420 ms constant, held to 24 and 5 units per second.
 * Ticks count at most 0.25 s, and a peak holds for 0.1 s. A silence gate applies while audio is
 * stopped. A hidden meter is frozen, and repaints happen only for visible changes. Expected values
 * are computed with rise and fall rather than hard-coded.
 */
#include "ui/UiTestSupport.h"
#include "ui/controls/SimpleVUMeter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace orlenk::ui;
using kol::test::ui::pixelNear;
using kol::test::ui::VirtualClock;

struct MeterRig
{
    MeterRig()
    {
        meter.setSize (8, 176);
        meter.setVisible (true);
        // The sources read the rig's fields at every tick, so a test changes the input between
        // ticks just by assigning `level` or `active`.
        meter.setSources ([this] { return level; }, [this] { return active; });
    }

    // The clock moves first, so the tick sees exactly `ms` of elapsed time. The returned value is
    // the level after that tick.
    float tickAfter (juce::uint32 ms)
    {
        clock.advance (ms);
        meter.tick();
        return meter.getShownLevel();
    }

    void settleAt (float newLevel)
    {
        level = newLevel;

        // Runs 200 ticks of 16 ms, 3.2 s in total: 80 attack constants and about 7.6 release
        // constants, enough to settle within the tests' tolerances.
        for (int i = 0; i < 200; ++i)
            tickAfter (16);
    }

    VirtualClock clock;
    SimpleVUMeter meter;
    float level = 0.0f;
    bool active = true;
};

// The fraction of the remaining gap closed in dt seconds. For example, rise(0.016) = 1 − e^−0.4 ≈
// 0.330.
float rise (float dt) { return 1.0f - std::exp (-dt / 0.04f); }
float fall (float dt) { return 1.0f - std::exp (-dt / 0.42f); }
} // namespace

TEST (UiMeter, LevelsOutsideTheRangeAreClampedAndNonFiniteOnesAreSilence)
{
    struct Case
    {
        float source, settled;
    };

    // NaN and +∞ both settle at 0, not 1. −1 clamps to 0 and 5 clamps to 1.
    const Case cases[] { { std::nanf (""), 0.0f }, { -1.0f, 0.0f }, { 5.0f, 1.0f },
                         { std::numeric_limits<float>::infinity(), 0.0f }, { 0.5f, 0.5f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        MeterRig rig;
        rig.settleAt (c.source);
        EXPECT_NEAR (rig.meter.getShownLevel(), c.settled, 1e-4f);
    }
}

TEST (UiMeter, RisesFollowTheAttackConstantWithinTheSlewLimit)
{
    struct Case
    {
        const char* name;
        float to;
        juce::uint32 dtMs;
        float expected;
    };

    // At 16 ms, rise ≈ 0.330 is below the slew cap of 24 × 0.016 = 0.384, so the constant governs.
    // At 1 ms, rise ≈ 0.0247 exceeds 0.024, so the cap governs. 2000 ms counts as 0.25 s, giving
    // 0.5 × (1 − e^−6.25).
    const Case cases[] {
        { "16 ms step by the 40 ms constant", 1.0f, 16, rise (0.016f) },
        { "1 ms step held to 24 per second", 1.0f, 1, 0.024f },
        { "stalled ticks count as 0.25 s", 0.5f, 2000, 0.5f * rise (0.25f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MeterRig rig;
        rig.level = c.to;
        EXPECT_NEAR (rig.tickAfter (c.dtMs), c.expected, 1e-5f);
    }
}

TEST (UiMeter, NoTickRisesOrFallsFasterThanTheSlewLimits)
{
    MeterRig rig;

    // Each target runs 300 ticks, starting from wherever the previous run left the level. Every
    // tick must stay within +24·dt and −5·dt.
    for (const auto& [target, dtMs] : { std::pair { 1.0f, 1u }, { 1.0f, 3u }, { 0.0f, 200u }, { 0.0f, 1u }, { 0.8f, 5u } })
    {
        rig.level = target;

        for (int i = 0; i < 300; ++i)
        {
            const auto before = rig.meter.getShownLevel();
            const auto after = rig.tickAfter (dtMs);
            const auto dt = (float) dtMs * 0.001f;
            EXPECT_LE (after - before, 24.0f * dt + 1e-5f);
            EXPECT_GE (after - before, -5.0f * dt - 1e-5f);
        }
    }
}

TEST (UiMeter, APeakHoldsForATenthOfASecondBeforeFalling)
{
    MeterRig rig;
    rig.settleAt (0.8f);
    const auto peak = rig.meter.getShownLevel();
    rig.level = 0.1f;

    int heldTicks = 0;

    // Counts ticks that still return exactly the settled peak after the source drops to 0.1.
    while (rig.tickAfter (16) == peak)
        ++heldTicks;

    EXPECT_EQ (heldTicks, 7) << "0.1 s of 16 ms ticks";
    // The first falling tick moves by one 16 ms release step, not by the time spent holding: 0.8 −
    // 0.7 × fall(0.016) ≈ 0.8 − 0.7 × 0.0374 ≈ 0.774.
    EXPECT_NEAR (rig.meter.getShownLevel(), peak - (peak - 0.1f) * fall (0.016f), 1e-5f);
}

TEST (UiMeter, SilenceGateClosesOnTheThirdQuietTickAndReopensAtOnce)
{
    for (const bool audioRunning : { false, true })
    {
        SCOPED_TRACE (audioRunning ? "audio running" : "audio stopped");
        MeterRig rig;
        rig.active = audioRunning;
        // 0.0004 must read as quiet and 0.00051 as loud, which puts the gate's threshold between
        // the two.
        rig.level = 0.0004f;
        const auto first = rig.tickAfter (16);
        EXPECT_EQ (first > 0.0f, audioRunning) << "a fresh meter starts gated";

        rig.level = 0.00051f;
        EXPECT_GT (rig.tickAfter (16), first) << "one loud tick reopens the gate";

        rig.level = 0.0004f;
        const auto quiet1 = rig.tickAfter (16);
        const auto quiet2 = rig.tickAfter (16);
        const auto quiet3 = rig.tickAfter (16);
        EXPECT_GT (quiet2, quiet1);

        // While audio runs, quiet input keeps passing. Only when stopped does the third quiet tick
        // read as silence, and the peak hold then keeps the shown level at quiet2.
        if (audioRunning)
            EXPECT_GT (quiet3, quiet2);
        else
            EXPECT_EQ (quiet3, quiet2) << "the third quiet tick reads silence, held at the peak";
    }
}

TEST (UiMeter, AHiddenMeterKeepsItsLevelAndOnlyAdvancesItsClock)
{
    MeterRig rig;
    rig.settleAt (0.6f);
    // Hidden for 50 ticks (0.8 s) with a zero source, the level must stay at 0.6.
    rig.meter.setVisible (false);
    rig.level = 0.0f;

    for (int i = 0; i < 50; ++i)
        rig.tickAfter (16);

    EXPECT_NEAR (rig.meter.getShownLevel(), 0.6f, 1e-4f);

    rig.meter.setVisible (true);
    rig.level = 0.6f;
    EXPECT_NEAR (rig.tickAfter (16), 0.6f, 1e-4f) << "resumes with a normal step, not a stale one";
}

TEST (UiMeter, RepaintsOnlyOnVisibleChanges)
{
    MeterRig rig;
    rig.settleAt (0.5f);
    // Attached after settling, so the repaints made while rising to 0.5 are not counted.
    auto& repaints = kol::test::ui::RepaintCounter::attachTo (rig.meter);

    for (int i = 0; i < 30; ++i)
        rig.tickAfter (16);

    EXPECT_EQ (repaints.count, 0) << "a steady level paints nothing";

    // The shown level falls by at most 0.0005, below the 0.002 threshold, so no repaint is
    // expected.
    rig.level = 0.4995f;
    for (int i = 0; i < 30; ++i)
        rig.tickAfter (16);
    EXPECT_LT (rig.meter.getShownLevel(), 0.5f);
    EXPECT_EQ (repaints.count, 0) << "within the 0.002 threshold";

    rig.level = 0.6f;
    // Moving toward 0.6, one tick changes the level by about 0.1 × rise(0.016) ≈ 0.033, which
    // triggers exactly one repaint.
    rig.tickAfter (16);
    EXPECT_EQ (repaints.count, 1);

    // After clearing the sources, a tick must neither repaint nor leave a level other than 0.
    rig.meter.clearSources();
    repaints.count = 0;
    rig.tickAfter (16);
    EXPECT_EQ (repaints.count, 0) << "without sources a tick does nothing";
    EXPECT_EQ (rig.meter.getShownLevel(), 0.0f);
}

TEST (UiMeter, BarIsWhiteAndTurnsRedOnlyInTheTopPixels)
{
    MeterRig rig;
    const auto empty = kol::test::ui::render (rig.meter);
    // The empty meter shows only the 0x2D2D2D track at mid-height.
    EXPECT_TRUE (pixelNear (empty, 4, 88, juce::Colour (0xFF2D2D2Du)));

    rig.settleAt (1.0f);
    const auto full = kol::test::ui::render (rig.meter);
    EXPECT_TRUE (pixelNear (full, 4, 3, juce::Colour (0xFFC01C2Cu)));
    EXPECT_TRUE (pixelNear (full, 4, 30, juce::Colours::white));
    EXPECT_TRUE (pixelNear (full, 4, 170, juce::Colours::white));

    rig.settleAt (0.5f);
    const auto half = kol::test::ui::render (rig.meter);
    // Bar opacity is 0.18 + 0.82 × level, which is 0.59 at half level. At y 130, inside the lower
    // half of the 176-pixel bar, white is blended over the track by that amount.
    const auto opacity = 0.18f + 0.82f * 0.5f;
    EXPECT_TRUE (pixelNear (half, 4, 40, juce::Colour (0xFF2D2D2Du))) << "above the bar: track";
    EXPECT_TRUE (pixelNear (half, 4, 130, juce::Colour (0xFF2D2D2Du).interpolatedWith (juce::Colours::white, opacity), 3));
}
