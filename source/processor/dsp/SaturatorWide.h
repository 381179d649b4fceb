#pragma once

// The eight-lane (AVX2) saturator; only where wideSaturatorSupported() (Saturator.h) says so. Kept free
// of includes: SaturatorWide.cpp is compiled for AVX2 and must not build shared code.

namespace kol::dsp
{
void saturateInPlaceWide (float* samples, int numSamples) noexcept;
void saturateFramesWhereWide (float* frames, const float* weights, float threshold, int numFrames) noexcept;
} // namespace kol::dsp
