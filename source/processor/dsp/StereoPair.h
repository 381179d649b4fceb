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

forcedinline StereoPair pairOf (float left, float right) noexcept { return { _mm_setr_ps (left, right, 0.0f, 0.0f) }; }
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
#endif

// Two consecutive floats (left, right) of an interleaved buffer.
forcedinline StereoPair loadPair (const float* frame) noexcept { return pairOf (frame[0], frame[1]); }

forcedinline void storePair (float* frame, StereoPair p) noexcept
{
    frame[0] = leftOf (p);
    frame[1] = rightOf (p);
}
} // namespace kol::dsp
