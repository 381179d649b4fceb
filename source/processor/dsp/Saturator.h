#pragma once

#include "processor/dsp/StereoPair.h"

#include <cmath>

namespace kol::dsp
{
// The pedal's waveshaper: tanh in single precision. With SSE2 it runs on four lanes at once and
// repeats, operation for operation, the classic single-precision tanh/expm1 (fdlibm) that glibc's
// tanhf uses, so the results equal std::tanh there bit for bit.
#if KOL_DSP_SSE2
namespace saturatorDetail
{
inline __m128i bitsOf (__m128 v) noexcept { return _mm_castps_si128 (v); }
inline __m128 floatsOf (__m128i v) noexcept { return _mm_castsi128_ps (v); }

inline __m128 select (__m128 mask, __m128 a, __m128 b) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
}

inline __m128i selectInts (__m128i mask, __m128i a, __m128i b) noexcept
{
    return _mm_or_si128 (_mm_and_si128 (mask, a), _mm_andnot_si128 (mask, b));
}

inline __m128 lanesWhere (__m128i condition) noexcept { return floatsOf (condition); }

// expm1 for arguments between -2 and 44 (all that tanh below 22 needs).
inline __m128 expm1Lanes (__m128 u) noexcept
{
    const auto ln2Hi = _mm_set1_ps (6.9313812256e-01f);
    const auto ln2Lo = _mm_set1_ps (9.0580006145e-06f);
    const auto invLn2 = _mm_set1_ps (1.4426950216e+00f);
    const auto one = _mm_set1_ps (1.0f);
    const auto half = _mm_set1_ps (0.5f);
    const auto two = _mm_set1_ps (2.0f);

    const auto bits = bitsOf (u);
    const auto hx = _mm_and_si128 (bits, _mm_set1_epi32 (0x7fffffff));
    const auto negative = lanesWhere (_mm_cmplt_epi32 (bits, _mm_setzero_si128()));
    const auto reduces = _mm_cmpgt_epi32 (hx, _mm_set1_epi32 (0x3eb17218));
    const auto nearLn2 = _mm_cmplt_epi32 (hx, _mm_set1_epi32 (0x3f851592));
    const auto tiny = lanesWhere (_mm_cmplt_epi32 (hx, _mm_set1_epi32 (0x33000000)));

    // k = round(u / ln2) (+-1 just beyond 0.5 ln2), 0 without reduction; then u = k ln2 + r - c.
    const auto signedHalf = select (negative, _mm_set1_ps (-0.5f), half);
    const auto rounded = _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (invLn2, u), signedHalf));
    const auto signedOne = selectInts (bitsOf (negative), _mm_set1_epi32 (-1), _mm_set1_epi32 (1));
    const auto k = _mm_and_si128 (selectInts (nearLn2, signedOne, rounded), reduces);

    const auto kf = _mm_cvtepi32_ps (k);
    const auto hi = _mm_sub_ps (u, _mm_mul_ps (kf, ln2Hi));
    const auto lo = _mm_mul_ps (kf, ln2Lo);
    const auto r = _mm_sub_ps (hi, lo);
    const auto c = _mm_sub_ps (_mm_sub_ps (hi, r), lo);

    const auto hfx = _mm_mul_ps (half, r);
    const auto hxs = _mm_mul_ps (r, hfx);
    auto r1 = _mm_add_ps (_mm_set1_ps (4.0082177293e-06f), _mm_mul_ps (hxs, _mm_set1_ps (-2.0109921195e-07f)));
    r1 = _mm_add_ps (_mm_set1_ps (-7.9365076090e-05f), _mm_mul_ps (hxs, r1));
    r1 = _mm_add_ps (_mm_set1_ps (1.5873016091e-03f), _mm_mul_ps (hxs, r1));
    r1 = _mm_add_ps (_mm_set1_ps (-3.3333335072e-02f), _mm_mul_ps (hxs, r1));
    r1 = _mm_add_ps (one, _mm_mul_ps (hxs, r1));
    const auto t = _mm_sub_ps (_mm_set1_ps (3.0f), _mm_mul_ps (r1, hfx));
    const auto e = _mm_mul_ps (hxs, _mm_div_ps (_mm_sub_ps (r1, t), _mm_sub_ps (_mm_set1_ps (6.0f), _mm_mul_ps (r, t))));

    const auto resultK0 = _mm_sub_ps (r, _mm_sub_ps (_mm_mul_ps (r, e), hxs));

    const auto e2 = _mm_sub_ps (_mm_sub_ps (_mm_mul_ps (r, _mm_sub_ps (e, c)), c), hxs);
    const auto resultKMinus1 = _mm_sub_ps (_mm_mul_ps (half, _mm_sub_ps (r, e2)), half);
    const auto resultK1 = select (_mm_cmplt_ps (r, _mm_set1_ps (-0.25f)),
                                  _mm_mul_ps (_mm_set1_ps (-2.0f), _mm_sub_ps (e2, _mm_add_ps (r, half))),
                                  _mm_add_ps (one, _mm_mul_ps (two, _mm_sub_ps (r, e2))));

    // 2^k applied by adding k to the exponent.
    const auto exponentStep = _mm_slli_epi32 (k, 23);
    const auto scaled = [exponentStep] (__m128 y) { return floatsOf (_mm_add_epi32 (bitsOf (y), exponentStep)); };
    const auto twoPowMinusK = floatsOf (_mm_slli_epi32 (_mm_sub_epi32 (_mm_set1_epi32 (0x7f), k), 23));
    const auto eMinusR = _mm_sub_ps (e2, r);

    const auto resultWide = _mm_sub_ps (scaled (_mm_sub_ps (one, eMinusR)), one);
    const auto resultSmallK = scaled (_mm_sub_ps (_mm_sub_ps (one, twoPowMinusK), eMinusR));
    const auto resultLargeK = scaled (_mm_add_ps (_mm_sub_ps (r, _mm_add_ps (e2, twoPowMinusK)), one));

    const auto kIs = [k] (int value) { return lanesWhere (_mm_cmpeq_epi32 (k, _mm_set1_epi32 (value))); };
    const auto kBelow = [k] (int value) { return lanesWhere (_mm_cmplt_epi32 (k, _mm_set1_epi32 (value))); };

    // k <= -2 or k > 56: wide; 2 <= k < 23: small; 23 <= k <= 56: large.
    const auto small = _mm_andnot_ps (kBelow (2), kBelow (23));
    const auto wide = _mm_or_ps (kBelow (-1), _mm_andnot_ps (kBelow (57), floatsOf (_mm_set1_epi32 (-1))));
    auto result = select (small, resultSmallK, resultLargeK);
    result = select (wide, resultWide, result);
    result = select (kIs (1), resultK1, result);
    result = select (kIs (-1), resultKMinus1, result);
    result = select (kIs (0), resultK0, result);
    return select (tiny, u, result);
}
} // namespace saturatorDetail

inline __m128 saturateLanes (__m128 x) noexcept
{
    using namespace saturatorDetail;

    const auto one = _mm_set1_ps (1.0f);
    const auto two = _mm_set1_ps (2.0f);

    const auto bits = bitsOf (x);
    const auto ix = _mm_and_si128 (bits, _mm_set1_epi32 (0x7fffffff));
    const auto sign = _mm_and_ps (x, _mm_set1_ps (-0.0f));
    const auto magnitude = floatsOf (ix);

    const auto atLeastOne = lanesWhere (_mm_cmpgt_epi32 (ix, _mm_set1_epi32 (0x3f7fffff)));
    const auto twiceMagnitude = _mm_mul_ps (two, magnitude);
    const auto u = select (atLeastOne, twiceMagnitude, _mm_mul_ps (_mm_set1_ps (-2.0f), magnitude));
    const auto t = expm1Lanes (u);

    // |x| >= 1: 1 - 2 / (t + 2); otherwise -t / (t + 2).
    const auto quotient = _mm_div_ps (select (atLeastOne, two, _mm_xor_ps (t, _mm_set1_ps (-0.0f))), _mm_add_ps (t, two));
    auto z = select (atLeastOne, _mm_sub_ps (one, quotient), quotient);

    const auto saturated = lanesWhere (_mm_cmpgt_epi32 (ix, _mm_set1_epi32 (0x41afffff)));
    z = _mm_xor_ps (select (saturated, one, z), sign);

    const auto tiny = lanesWhere (_mm_cmplt_epi32 (ix, _mm_set1_epi32 (0x24000000)));
    z = select (tiny, _mm_mul_ps (x, _mm_add_ps (one, x)), z);

    const auto notANumber = lanesWhere (_mm_cmpgt_epi32 (ix, _mm_set1_epi32 (0x7f800000)));
    return select (notANumber, _mm_add_ps (x, x), z);
}

inline float saturate (float v) noexcept
{
    return _mm_cvtss_f32 (saturateLanes (_mm_set_ss (v)));
}
#else
inline float saturate (float v) noexcept
{
    return std::tanh (v);
}
#endif
} // namespace kol::dsp

namespace kol::dsp
{
// Saturates a run of samples in place.
inline void saturateInPlace (float* samples, int numSamples) noexcept
{
    int i = 0;

#if KOL_DSP_SSE2
    // Two registers per step keep the divider busy.
    for (; i + 8 <= numSamples; i += 8)
    {
        const auto a = saturateLanes (_mm_loadu_ps (samples + i));
        const auto b = saturateLanes (_mm_loadu_ps (samples + i + 4));
        _mm_storeu_ps (samples + i, a);
        _mm_storeu_ps (samples + i + 4, b);
    }
#endif

    for (; i < numSamples; ++i)
        samples[i] = saturate (samples[i]);
}

// Saturates the frames of an interleaved stereo run whose weight is above the threshold; the others
// are left alone.
inline void saturateFramesWhere (float* frames, const float* weights, float threshold, int numFrames) noexcept
{
    int i = 0;

#if KOL_DSP_SSE2
    const auto limit = _mm_set1_ps (threshold);

    for (; i + 2 <= numFrames; i += 2)
    {
        auto* samples = frames + 2 * i;
        const auto input = _mm_loadu_ps (samples);
        const auto chosen = _mm_cmpgt_ps (_mm_setr_ps (weights[i], weights[i], weights[i + 1], weights[i + 1]), limit);
        const auto shaped = saturateLanes (input);
        _mm_storeu_ps (samples, _mm_or_ps (_mm_and_ps (chosen, shaped), _mm_andnot_ps (chosen, input)));
    }
#endif

    for (; i < numFrames; ++i)
        if (weights[i] > threshold)
            for (int c = 0; c < 2; ++c)
                frames[2 * i + c] = saturate (frames[2 * i + c]);
}
} // namespace kol::dsp
