#pragma once

#include "processor/dsp/StereoPair.h"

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

// The limiter on both channels of a frame at once, its gains held as pairs: (left, right) and the
// linked gain in both lanes. Sample-by-sample peak limiting without look-ahead: instant attack down to
// the target gain, one-pole release towards it, a hard clip at the ceiling, the linked and per-channel
// results blended, the whole faded in by the enable amount. A mono signal uses the left lane only.
class LimiterPair
{
public:
    LimiterPair (const LimiterGains& gains, float thresholdLevel, float ceilingLevel) noexcept
        : channelGains (pairOf (gains.left, gains.right)), linkedGain (splat (gains.linked)),
          threshold (splat (thresholdLevel)), ceiling (splat (ceilingLevel)), floor (splat (-ceilingLevel))
    {
    }

    template <bool stereo>
    forcedinline StereoPair process (StereoPair y, LimiterControls controls) noexcept
    {
        const auto r = splat (controls.release);
        const auto e = splat (controls.enable);
        const auto magnitude = magnitudeOf (y);
        const auto target = chooseWhereGreater (magnitude, threshold, threshold / magnitude, splat (1.0f));
        channelGains = nextGain (channelGains, target, r);
        const auto perChannel = clampTo (y * channelGains, ceiling, floor);

        if constexpr (! stereo)
            return (perChannel - y) * e + y;

        // The target of the louder channel, taken from the left lane's comparison.
        const auto louder = chooseWhereGreater (magnitude, swapLanes (magnitude), target, swapLanes (target));
        linkedGain = nextGain (linkedGain, leftInBoth (louder), r);
        const auto linked = clampTo (y * linkedGain, ceiling, floor);

        const auto b = splat (controls.blend);
        return ((linked * (splat (1.0f) - b) + perChannel * b) - y) * e + y;
    }

    void storeTo (LimiterGains& gains, bool stereo) const noexcept
    {
        gains.left = leftOf (channelGains);

        if (stereo)
        {
            gains.right = rightOf (channelGains);
            gains.linked = leftOf (linkedGain);
        }
    }

private:
    static forcedinline StereoPair nextGain (StereoPair gain, StereoPair target, StereoPair release) noexcept
    {
        return chooseWhereGreater (gain, target, target, (splat (1.0f) - release) * target + gain * release);
    }

    StereoPair channelGains, linkedGain, threshold, ceiling, floor;
};

// The limiter on one frame; does nothing while inactive.
inline void applyOutputLimiter (bool active, LimiterGains& gains, float& left, float& right, bool stereo,
                                LimiterControls controls, float threshold = limiterThreshold,
                                float ceiling = limiterCeiling) noexcept
{
    if (! active)
        return;

    LimiterPair limiter (gains, threshold, ceiling);
    const auto frame = pairOf (left, right);
    const auto limited = stereo ? limiter.process<true> (frame, controls) : limiter.process<false> (frame, controls);
    limiter.storeTo (gains, stereo);
    left = leftOf (limited);

    if (stereo)
        right = rightOf (limited);
}
} // namespace kol::dsp
