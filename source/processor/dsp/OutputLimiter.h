#pragma once

#include <algorithm>
#include <cmath>

namespace kol::dsp
{
// Level to which the gain brings peaks (-0.01 dBFS) and the hard clip after the gain (-0.003 dBFS).
extern const float limiterThreshold;
extern const float limiterCeiling;

// One-pole release coefficient of a limiter mode (2 = Aggro: 10 ms, otherwise 150 ms).
float limiterReleaseCoefficient (int mode, float sampleRate) noexcept;

struct LimiterGains
{
    float left = 1.0f, right = 1.0f, linked = 1.0f;

    void resetToUnity() noexcept { *this = {}; }
};

// Smoothed per-sample controls: release coefficient, blend (0 linked .. 1 per channel), enable amount.
struct LimiterControls
{
    float release = 0.0f, blend = 1.0f, enable = 0.0f;
};

namespace limiterDetail
{
inline float targetGain (float x, float threshold) noexcept
{
    const auto magnitude = std::abs (x);
    return magnitude > threshold ? threshold / magnitude : 1.0f;
}

// Instant attack down to the target, one-pole release towards it.
inline float nextGain (float gain, float target, float release) noexcept
{
    return gain > target ? target : (1.0f - release) * target + gain * release;
}

inline float clip (float v, float ceiling) noexcept
{
    return std::clamp (v, -ceiling, ceiling);
}
} // namespace limiterDetail

// Sample-by-sample peak limiter without look-ahead. Does nothing while inactive.
inline void applyOutputLimiter (bool active, LimiterGains& gains, float& left, float& right, bool stereo,
                                LimiterControls controls, float threshold = limiterThreshold,
                                float ceiling = limiterCeiling) noexcept
{
    using namespace limiterDetail;

    if (! active)
        return;

    const auto r = controls.release;
    const auto e = controls.enable;

    if (! stereo)
    {
        const auto x = left;
        const auto g = nextGain (gains.left, targetGain (x, threshold), r);
        left = (clip (x * g, ceiling) - x) * e + x;
        gains.left = g;
        return;
    }

    const auto b = controls.blend;
    const auto L = left;
    const auto R = right;

    const auto targetL = targetGain (L, threshold);
    const auto targetR = targetGain (R, threshold);
    const auto gL = nextGain (gains.left, targetL, r);
    const auto gR = nextGain (gains.right, targetR, r);
    const auto pL = clip (L * gL, ceiling);
    const auto pR = clip (R * gR, ceiling);

    const auto gK = nextGain (gains.linked, std::abs (L) > std::abs (R) ? targetL : targetR, r);
    const auto kL = clip (L * gK, ceiling);
    const auto kR = clip (R * gK, ceiling);

    left = ((kL * (1.0f - b) + pL * b) - L) * e + L;
    right = ((kR * (1.0f - b) + pR * b) - R) * e + R;

    gains.linked = gK;
    gains.left = gL;
    gains.right = gR;
}
} // namespace kol::dsp
