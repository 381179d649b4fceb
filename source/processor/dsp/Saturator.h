#pragma once

#include "processor/dsp/SaturatorLanes.h"
#include "processor/dsp/SaturatorWide.h"
#include "processor/dsp/StereoPair.h"

#include <cmath>

namespace kol::dsp
{
// The pedal's waveshaper: tanh in single precision. On x86 it runs on four lanes (SSE2) or, where the
// processor has AVX2, eight lanes at once, with results equal to glibc's std::tanh bit for bit
// (see SaturatorLanes.h). Elsewhere it is std::tanh.
#if KOL_DSP_SSE2
struct FourLanes
{
    using Floats = __m128;
    using Ints = __m128i;

    static Floats splat (float x) noexcept { return _mm_set1_ps (x); }
    static Ints splatInt (int x) noexcept { return _mm_set1_epi32 (x); }
    static Ints bitsOf (Floats v) noexcept { return _mm_castps_si128 (v); }
    static Floats floatsOf (Ints v) noexcept { return _mm_castsi128_ps (v); }
    static Floats add (Floats a, Floats b) noexcept { return _mm_add_ps (a, b); }
    static Floats sub (Floats a, Floats b) noexcept { return _mm_sub_ps (a, b); }
    static Floats mul (Floats a, Floats b) noexcept { return _mm_mul_ps (a, b); }
    static Floats div (Floats a, Floats b) noexcept { return _mm_div_ps (a, b); }
    static Floats andBits (Floats a, Floats b) noexcept { return _mm_and_ps (a, b); }
    static Floats andNot (Floats a, Floats b) noexcept { return _mm_andnot_ps (a, b); }
    static Floats orBits (Floats a, Floats b) noexcept { return _mm_or_ps (a, b); }
    static Floats xorBits (Floats a, Floats b) noexcept { return _mm_xor_ps (a, b); }
    static Floats select (Floats mask, Floats a, Floats b) noexcept { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); }
    static Ints andInts (Ints a, Ints b) noexcept { return _mm_and_si128 (a, b); }
    static Ints addInts (Ints a, Ints b) noexcept { return _mm_add_epi32 (a, b); }
    static Ints subInts (Ints a, Ints b) noexcept { return _mm_sub_epi32 (a, b); }
    static Ints lessInts (Ints a, Ints b) noexcept { return _mm_cmplt_epi32 (a, b); }
    static Ints greaterInts (Ints a, Ints b) noexcept { return _mm_cmpgt_epi32 (a, b); }
    static Ints equalInts (Ints a, Ints b) noexcept { return _mm_cmpeq_epi32 (a, b); }
    static Ints shiftLeft23 (Ints a) noexcept { return _mm_slli_epi32 (a, 23); }
    static Ints truncate (Floats a) noexcept { return _mm_cvttps_epi32 (a); }
    static Floats toFloats (Ints a) noexcept { return _mm_cvtepi32_ps (a); }
};

inline __m128 saturateLanes (__m128 x) noexcept
{
    return saturatorLanes::tanh<FourLanes> (x);
}

inline float saturate (float v) noexcept
{
    return _mm_cvtss_f32 (saturateLanes (_mm_set_ss (v)));
}

// Whether this processor can run the eight-lane saturator.
bool wideSaturatorSupported() noexcept;

#else
inline float saturate (float v) noexcept
{
    return std::tanh (v);
}

inline bool wideSaturatorSupported() noexcept { return false; }
#endif

// Saturates a run of samples in place.
inline void saturateInPlace (float* samples, int numSamples, bool wide) noexcept
{
    int i = 0;

#if KOL_DSP_SSE2
    if (wide)
        return saturateInPlaceWide (samples, numSamples);

    for (; i + 4 <= numSamples; i += 4)
        _mm_storeu_ps (samples + i, saturateLanes (_mm_loadu_ps (samples + i)));
#else
    juce::ignoreUnused (wide);
#endif

    for (; i < numSamples; ++i)
        samples[i] = saturate (samples[i]);
}

// Saturates the frames of an interleaved stereo run whose weight is above the threshold; the others
// are left alone.
inline void saturateFramesWhere (float* frames, const float* weights, float threshold, int numFrames, bool wide) noexcept
{
    int i = 0;

#if KOL_DSP_SSE2
    if (wide)
        return saturateFramesWhereWide (frames, weights, threshold, numFrames);

    const auto limit = _mm_set1_ps (threshold);

    for (; i + 2 <= numFrames; i += 2)
    {
        auto* samples = frames + 2 * i;
        const auto input = _mm_loadu_ps (samples);
        const auto chosen = _mm_cmpgt_ps (_mm_setr_ps (weights[i], weights[i], weights[i + 1], weights[i + 1]), limit);
        _mm_storeu_ps (samples, FourLanes::select (chosen, saturateLanes (input), input));
    }
#else
    juce::ignoreUnused (wide);
#endif

    for (; i < numFrames; ++i)
        if (weights[i] > threshold)
            for (int c = 0; c < 2; ++c)
                frames[2 * i + c] = saturate (frames[2 * i + c]);
}
} // namespace kol::dsp
