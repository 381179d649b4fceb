#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kol::render
{
// A few seconds of drum-like hits (kick, snare, hats) over a bass line, stereo, deterministic.
juce::AudioBuffer<float> makeTestSignal (double sampleRate, double seconds);
} // namespace kol::render
