// The eight-lane saturator. This file is compiled for AVX2; it includes nothing but the intrinsics and
// the self-contained lane algorithm, so that no code shared with the rest of the program is built for
// AVX2 here. It only runs where wideSaturatorSupported() said yes.

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)

#include <immintrin.h>

#if defined(__clang__)
 #pragma clang attribute push (__attribute__ ((target ("avx2"))), apply_to = function)
#elif defined(__GNUC__)
 #pragma GCC target ("avx2")
#endif

#include "processor/dsp/SaturatorLanes.h"
#include "processor/dsp/SaturatorWide.h"

namespace kol::dsp
{
namespace
{
// Adapts the lane algorithm in SaturatorLanes.h to AVX2: Floats holds eight single-precision
// samples and Ints eight 32-bit integers. The comparisons return all-ones lanes for true and
// all-zero lanes for false, and those masks are what select and andBits consume.
struct EightLanes
{
    using Floats = __m256;
    using Ints = __m256i;

    static Floats splat (float x) noexcept { return _mm256_set1_ps (x); }
    static Ints splatInt (int x) noexcept { return _mm256_set1_epi32 (x); }
    static Ints bitsOf (Floats v) noexcept { return _mm256_castps_si256 (v); }
    static Floats floatsOf (Ints v) noexcept { return _mm256_castsi256_ps (v); }
    static Floats add (Floats a, Floats b) noexcept { return _mm256_add_ps (a, b); }
    static Floats sub (Floats a, Floats b) noexcept { return _mm256_sub_ps (a, b); }
    static Floats mul (Floats a, Floats b) noexcept { return _mm256_mul_ps (a, b); }
    static Floats div (Floats a, Floats b) noexcept { return _mm256_div_ps (a, b); }
    static Floats andBits (Floats a, Floats b) noexcept { return _mm256_and_ps (a, b); }
    static Floats andNot (Floats a, Floats b) noexcept { return _mm256_andnot_ps (a, b); }
    static Floats orBits (Floats a, Floats b) noexcept { return _mm256_or_ps (a, b); }
    static Floats xorBits (Floats a, Floats b) noexcept { return _mm256_xor_ps (a, b); }
    // _mm256_blendv_ps takes its second operand in lanes whose mask sign bit is set, so select
    // (mask, a, b) gives a where mask is true and b elsewhere.
    static Floats select (Floats mask, Floats a, Floats b) noexcept { return _mm256_blendv_ps (b, a, mask); }
    static Ints andInts (Ints a, Ints b) noexcept { return _mm256_and_si256 (a, b); }
    static Ints addInts (Ints a, Ints b) noexcept { return _mm256_add_epi32 (a, b); }
    static Ints subInts (Ints a, Ints b) noexcept { return _mm256_sub_epi32 (a, b); }
    // AVX2 has only a signed greater-than compare for 32-bit integers, so a < b is computed as b >
    // a.
    static Ints lessInts (Ints a, Ints b) noexcept { return _mm256_cmpgt_epi32 (b, a); }
    static Ints greaterInts (Ints a, Ints b) noexcept { return _mm256_cmpgt_epi32 (a, b); }
    static Ints equalInts (Ints a, Ints b) noexcept { return _mm256_cmpeq_epi32 (a, b); }
    static Ints shiftLeft23 (Ints a) noexcept { return _mm256_slli_epi32 (a, 23); }
    static Ints truncate (Floats a) noexcept { return _mm256_cvttps_epi32 (a); }
    static Floats toFloats (Ints a) noexcept { return _mm256_cvtepi32_ps (a); }
};

// Runs the shared lane tanh on eight samples at once, with EightLanes as its instruction set.
__m256 saturateEight (__m256 x) noexcept
{
    return saturatorLanes::tanh<EightLanes> (x);
}

// The last few samples go through a zero-padded vector.
__m256 loadPartial (const float* samples, int count) noexcept
{
    // Zero-initialised, so lanes at or past count hold 0.0f and give the lane algorithm finite
    // input. The loop reads only count samples, so nothing past the caller's buffer is touched.
    // count must be between 0 and 8.
    alignas (32) float padded[8] {};

    for (int i = 0; i < count; ++i)
        padded[i] = samples[i];

    return _mm256_load_ps (padded);
}

void storePartial (float* samples, __m256 values, int count) noexcept
{
    // Saturated lanes are stored to aligned scratch and only the first count are copied back, so
    // nothing past the end of samples is written.
    alignas (32) float padded[8];
    _mm256_store_ps (padded, values);

    for (int i = 0; i < count; ++i)
        samples[i] = padded[i];
}
} // namespace

// Saturates whole groups of eight with unaligned loads and stores, then hands any remainder to the
// padded helpers. For example, 19 samples give two full vectors (samples 0 to 15) and a
// three-sample tail. Zero or negative counts do nothing.
void saturateInPlaceWide (float* samples, int numSamples) noexcept
{
    int i = 0;

    for (; i + 8 <= numSamples; i += 8)
        _mm256_storeu_ps (samples + i, saturateEight (_mm256_loadu_ps (samples + i)));

    if (i < numSamples)
        storePartial (samples + i, saturateEight (loadPartial (samples + i, numSamples - i)), numSamples - i);
}

// frames holds interleaved stereo pairs, so one vector carries four frames. Each frame's weight is
// written into both of its lanes, and a frame is saturated only where its weight is greater than
// threshold. Other frames pass through unchanged.
void saturateFramesWhereWide (float* frames, const float* weights, float threshold, int numFrames) noexcept
{
    const auto limit = _mm256_set1_ps (threshold);

    for (int i = 0; i < numFrames; i += 4)
    {
        // The last group may be short. For example, with 6 frames the second pass has count 2, so
        // 4 samples go through loadPartial and storePartial.
        const auto count = numFrames - i < 4 ? numFrames - i : 4;
        alignas (32) float frameWeights[8] {};

        for (int f = 0; f < count; ++f)
            frameWeights[2 * f] = frameWeights[2 * f + 1] = weights[i + f];

        auto* samples = frames + 2 * i;
        const auto input = count == 4 ? _mm256_loadu_ps (samples) : loadPartial (samples, 2 * count);
        // _CMP_GT_OQ is an ordered, non-signalling compare, so a NaN weight yields false and
        // leaves its frame as it was.
        const auto chosen = _mm256_cmp_ps (_mm256_load_ps (frameWeights), limit, _CMP_GT_OQ);
        // Keeps input where chosen is false and the saturated value where it is true.
        const auto output = _mm256_blendv_ps (input, saturateEight (input), chosen);

        if (count == 4)
            _mm256_storeu_ps (samples, output);
        else
            storePartial (samples, output, 2 * count);
    }
}
} // namespace kol::dsp

#if defined(__clang__)
 #pragma clang attribute pop
#endif

#endif
