#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
 #include <emmintrin.h>
 #define KOL_DSP_SSE2 1
#else
 #define KOL_DSP_SSE2 0
#endif

namespace kol::dsp
{
// One value for each of the two channels, worked on together. With SSE2 both sit in one register;
// either way every operation is the single-precision operation of each channel on its own, so the
// results equal those of processing the channels one after the other.
#if KOL_DSP_SSE2
struct StereoPair
{
    __m128 v;
};

// The upper two lanes repeat the pair: nothing reads them, and no instruction is spent on clearing them.
forcedinline StereoPair pairOf (float left, float right) noexcept { return { _mm_setr_ps (left, right, left, right) }; }
forcedinline StereoPair splat (float x) noexcept { return { _mm_set1_ps (x) }; }
forcedinline float leftOf (StereoPair p) noexcept { return _mm_cvtss_f32 (p.v); }
forcedinline float rightOf (StereoPair p) noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (p.v, p.v, _MM_SHUFFLE (1, 1, 1, 1))); }
forcedinline StereoPair operator+ (StereoPair a, StereoPair b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
forcedinline StereoPair operator- (StereoPair a, StereoPair b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
forcedinline StereoPair operator* (StereoPair a, StereoPair b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }

// Each value, or 0 where it is not finite.
forcedinline StereoPair finiteOrZero (StereoPair p) noexcept
{
    return { _mm_and_ps (_mm_cmpeq_ps (_mm_sub_ps (p.v, p.v), _mm_setzero_ps()), p.v) };
}

// Each magnitude, or 0 where it is not finite.
forcedinline StereoPair finiteMagnitude (StereoPair p) noexcept
{
    const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), p.v);
    const auto finite = _mm_cmple_ps (magnitude, _mm_set1_ps (std::numeric_limits<float>::max()));
    return { _mm_and_ps (finite, magnitude) };
}

forcedinline StereoPair maxOf (StereoPair a, StereoPair b) noexcept { return { _mm_max_ps (a.v, b.v) }; }
forcedinline StereoPair operator/ (StereoPair a, StereoPair b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
forcedinline StereoPair magnitudeOf (StereoPair p) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), p.v) }; }

// The larger of the running maximum and a magnitude; a NaN magnitude leaves the maximum as it was.
forcedinline StereoPair maxIgnoringNaN (StereoPair maximum, StereoPair magnitude) noexcept
{
    return { _mm_max_ps (magnitude.v, maximum.v) };
}

// Lane-wise a > b ? ifGreater : otherwise (false where either is NaN).
forcedinline StereoPair chooseWhereGreater (StereoPair a, StereoPair b, StereoPair ifGreater, StereoPair otherwise) noexcept
{
    const auto mask = _mm_cmpgt_ps (a.v, b.v);
    return { _mm_or_ps (_mm_and_ps (mask, ifGreater.v), _mm_andnot_ps (mask, otherwise.v)) };
}

// Each value within -limit..limit, as std::clamp (v, -limit, limit) gives it (a NaN stays NaN).
forcedinline StereoPair clampTo (StereoPair p, StereoPair limit, StereoPair negativeLimit) noexcept
{
    // std::max (v, lo) is maxps (lo, v) and std::min (v, hi) is minps (hi, v), NaN and zeros included.
    return { _mm_min_ps (limit.v, _mm_max_ps (negativeLimit.v, p.v)) };
}

forcedinline StereoPair swapLanes (StereoPair p) noexcept { return { _mm_shuffle_ps (p.v, p.v, _MM_SHUFFLE (3, 2, 0, 1)) }; }

// The left value in both lanes.
forcedinline StereoPair leftInBoth (StereoPair p) noexcept { return { _mm_shuffle_ps (p.v, p.v, _MM_SHUFFLE (0, 0, 0, 0)) }; }

// Four lanes as two pairs, for work on two frames or two stages at once: the lower pair of one value
// and the lower pair of another; the upper pair moved down; the upper pair of one value and the lower
// pair of another.
forcedinline StereoPair stacked (StereoPair lower, StereoPair upper) noexcept { return { _mm_movelh_ps (lower.v, upper.v) }; }
forcedinline StereoPair upperPairOf (StereoPair p) noexcept { return { _mm_movehl_ps (p.v, p.v) }; }
forcedinline void storeUpperPair (float* frame, StereoPair p) noexcept { _mm_storeh_pi (reinterpret_cast<__m64*> (frame), p.v); }

forcedinline StereoPair upperThenLower (StereoPair upper, StereoPair lower) noexcept
{
    return { _mm_shuffle_ps (upper.v, lower.v, _MM_SHUFFLE (1, 0, 3, 2)) };
}

// Two consecutive floats (left, right) of an interleaved buffer, in one move.
forcedinline StereoPair loadPair (const float* frame) noexcept
{
    return { _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (frame))) };
}

// A pair and the two floats after it, which the upper lanes hold: an operand that needs no load of its
// own. The buffer must have the two floats.
forcedinline StereoPair loadPairWithNext (const float* frame) noexcept { return { _mm_loadu_ps (frame) }; }

forcedinline void storePair (float* frame, StereoPair p) noexcept
{
    _mm_storel_pi (reinterpret_cast<__m64*> (frame), p.v);
}
#else
struct StereoPair
{
    float l, r;
};

forcedinline StereoPair pairOf (float left, float right) noexcept { return { left, right }; }
forcedinline StereoPair splat (float x) noexcept { return { x, x }; }
forcedinline float leftOf (StereoPair p) noexcept { return p.l; }
forcedinline float rightOf (StereoPair p) noexcept { return p.r; }
forcedinline StereoPair operator+ (StereoPair a, StereoPair b) noexcept { return { a.l + b.l, a.r + b.r }; }
forcedinline StereoPair operator- (StereoPair a, StereoPair b) noexcept { return { a.l - b.l, a.r - b.r }; }
forcedinline StereoPair operator* (StereoPair a, StereoPair b) noexcept { return { a.l * b.l, a.r * b.r }; }

forcedinline StereoPair finiteOrZero (StereoPair p) noexcept
{
    return { std::isfinite (p.l) ? p.l : 0.0f, std::isfinite (p.r) ? p.r : 0.0f };
}

forcedinline StereoPair finiteMagnitude (StereoPair p) noexcept
{
    return finiteOrZero ({ std::abs (p.l), std::abs (p.r) });
}

forcedinline StereoPair maxOf (StereoPair a, StereoPair b) noexcept { return { std::max (a.l, b.l), std::max (a.r, b.r) }; }
forcedinline StereoPair operator/ (StereoPair a, StereoPair b) noexcept { return { a.l / b.l, a.r / b.r }; }
forcedinline StereoPair magnitudeOf (StereoPair p) noexcept { return { std::abs (p.l), std::abs (p.r) }; }

forcedinline StereoPair maxIgnoringNaN (StereoPair maximum, StereoPair magnitude) noexcept
{
    return { magnitude.l > maximum.l ? magnitude.l : maximum.l, magnitude.r > maximum.r ? magnitude.r : maximum.r };
}

forcedinline StereoPair chooseWhereGreater (StereoPair a, StereoPair b, StereoPair ifGreater, StereoPair otherwise) noexcept
{
    return { a.l > b.l ? ifGreater.l : otherwise.l, a.r > b.r ? ifGreater.r : otherwise.r };
}

forcedinline StereoPair clampTo (StereoPair p, StereoPair limit, StereoPair negativeLimit) noexcept
{
    return { std::clamp (p.l, negativeLimit.l, limit.l), std::clamp (p.r, negativeLimit.r, limit.r) };
}

forcedinline StereoPair leftInBoth (StereoPair p) noexcept { return { p.l, p.l }; }
forcedinline StereoPair swapLanes (StereoPair p) noexcept { return { p.r, p.l }; }

// Two consecutive floats (left, right) of an interleaved buffer.
forcedinline StereoPair loadPair (const float* frame) noexcept { return pairOf (frame[0], frame[1]); }
forcedinline StereoPair loadPairWithNext (const float* frame) noexcept { return loadPair (frame); }

forcedinline void storePair (float* frame, StereoPair p) noexcept
{
    frame[0] = leftOf (p);
    frame[1] = rightOf (p);
}
#endif
} // namespace kol::dsp
