/*
 * Checks the output limiter's pure function: its threshold and ceiling constants, the release
 * coefficient per mode and sample rate, hard limiting to the threshold from the first over, linked
 * versus per-channel gain chosen by the blend, release timing, and the bypass paths. Each test
 * starts from a fresh LimiterGains, whose gains carry the limiter's state from one call to the
 * next.
 */
#include "processor/dsp/OutputLimiter.h"

#include <gtest/gtest.h>

using namespace kol::dsp;

namespace
{
// Release coefficients that the constants test pins to limiterReleaseCoefficient at 44100 Hz:
// modes 0 and 1 give the first, mode 2 the second; the release test shows the first recovers in
// about 6615 samples and the second in about 441.
constexpr float safe44100 = 0.99984884f;
constexpr float aggro44100 = 0.99773502f;

// Controls with the third field at 1; the bypass test shows that with it at 0 the gains still move
// but the samples pass unchanged.
LimiterControls fullyOn (float release, float blend = 0.0f)
{
    return { release, blend, 1.0f };
}

// Samples after a single peak until the gain has covered 63 % of the way back to 1.
int recoverySamples (float release)
{
    LimiterGains gains;
    float left = 2.0f, right = 0.0f;
    // A 2.0 peak on the left in mono pulls gains.left down, and that value is where the recovery
    // starts.
    applyOutputLimiter (true, gains, left, right, false, fullyOn (release));

    const auto start = gains.left;
    int samples = 0;

    // Counts silent samples until the gain has closed 63.2 % of the gap from its start to 1; the
    // 100000 cap ends the loop if it never does.
    while (gains.left < start + (1.0f - start) * 0.632f && samples < 100000)
    {
        left = 0.0f;
        applyOutputLimiter (true, gains, left, right, false, fullyOn (release));
        ++samples;
    }

    return samples;
}
} // namespace

TEST (Limiter, ConstantsAndReleaseCoefficients)
{
    EXPECT_EQ (limiterThreshold, 0.99884939f);
    EXPECT_EQ (limiterCeiling, 0.99965465f);
    EXPECT_EQ (limiterReleaseCoefficient (2, 44100.0f), aggro44100);
    EXPECT_EQ (limiterReleaseCoefficient (1, 44100.0f), safe44100);
    EXPECT_EQ (limiterReleaseCoefficient (0, 44100.0f), safe44100);
    // A zero sample rate still gives a finite coefficient, exp(-1/0.15), rather than failing.
    EXPECT_EQ (limiterReleaseCoefficient (1, 0.0f), std::exp (-1.0f / 0.15f));
}

// Both channels at 2.0 must come out exactly at the threshold on sample 0 and on every sample
// after, in mono and stereo, so the gain takes hold without an attack ramp.
TEST (Limiter, ConstantOverloadComesOutAtTheThresholdFromTheFirstSample)
{
    for (const bool stereo : { false, true })
    {
        LimiterGains gains;

        for (int i = 0; i < 100; ++i)
        {
            float left = 2.0f, right = 2.0f;
            applyOutputLimiter (true, gains, left, right, stereo, fullyOn (safe44100));
            ASSERT_FLOAT_EQ (left, limiterThreshold) << i;
        }
    }
}

TEST (Limiter, LinkedGainFollowsTheLouderChannelPerChannelDoesNot)
{
    struct Case
    {
        float blend, expectedLeft, expectedRight;
    };

    // The louder channel, 2.0, sets the linked gain: 0.99884939 / 2, about 0.4994.
    const auto linkedGain = limiterThreshold / 2.0f;
    // Blend 0 scales both channels by the linked gain, so the right 0.5 becomes about 0.2497;
    // blend 1 limits each channel alone, so the left lands on the threshold and the right 0.5,
    // below it, passes as it is.
    const Case cases[] { { 0.0f, 2.0f * linkedGain, 0.5f * linkedGain }, { 1.0f, limiterThreshold, 0.5f } };

    for (const auto& c : cases)
    {
        LimiterGains gains;
        float left = 2.0f, right = 0.5f;
        applyOutputLimiter (true, gains, left, right, true, fullyOn (safe44100, c.blend));

        EXPECT_FLOAT_EQ (left, c.expectedLeft);
        EXPECT_FLOAT_EQ (right, c.expectedRight);
        // All three gains move whatever the blend.
        EXPECT_FLOAT_EQ (gains.linked, linkedGain);
        EXPECT_FLOAT_EQ (gains.left, linkedGain);
        // The right input never exceeds the threshold, so its own gain stays at 1.
        EXPECT_EQ (gains.right, 1.0f);
    }

    EXPECT_NEAR (0.5f * limiterThreshold / 2.0f, 0.2497f, 1.0e-4f);
}

TEST (Limiter, ReleaseTimesOfSafeAndAggro)
{
    // The tolerances allow a few samples either way from the counting loop.
    EXPECT_NEAR (recoverySamples (safe44100), 6615, 10);
    EXPECT_NEAR (recoverySamples (aggro44100), 441, 3);
}

TEST (Limiter, InactiveOrDisabledLeavesSamplesAlone)
{
    LimiterGains gains;
    float left = 3.0f, right = -3.0f;
    // Inactive: samples and gains stay untouched, even at three times full scale.
    applyOutputLimiter (false, gains, left, right, true, fullyOn (safe44100));
    EXPECT_EQ (left, 3.0f);
    EXPECT_EQ (right, -3.0f);
    EXPECT_EQ (gains.linked, 1.0f);

    // Active but faded out: the gains move, the samples pass.
    applyOutputLimiter (true, gains, left, right, true, { safe44100, 0.0f, 0.0f });
    EXPECT_EQ (left, 3.0f);
    EXPECT_EQ (right, -3.0f);
    EXPECT_LT (gains.linked, 1.0f);
}
