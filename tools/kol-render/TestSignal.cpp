/*
 * Builds a stereo clip on an eighth-note grid at 120 BPM. A kick falls on every fourth step and a
 * snare two steps after it. A hat plays on every step, and a bass note on every second step,
 * cycling through eight pitches. Each voice is synthesised sample by sample and added into both
 * channels, with hats panned and the right channel slightly lower. The whole buffer is then scaled
 * so its peak sits 6 dB below full scale. Noise comes from one fixed-seed generator, advanced in
 * voice order, so every call with the same arguments gives the same buffer.
 */
#include "TestSignal.h"

#include <cmath>

namespace kol::render
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

struct Voice
{
    double startSeconds;
    int kind; // 0 kick, 1 snare, 2 hat, 3 bass
    double frequency;
    double length;
};

// A pitch-swept sine: 158 Hz falling to 48 Hz.
float kick (double t)
{
    // The phase is the integral of a frequency of 48 + 110·e^(−28t) Hz, which is why the sweep
    // glides without clicks.
    const auto phase = twoPi * (48.0 * t + 110.0 / 28.0 * (1.0 - std::exp (-t * 28.0)));
    return (float) (std::sin (phase) * std::exp (-t * 7.0) * 0.9);
}

float snare (double t, juce::Random& noise)
{
    const auto body = std::sin (twoPi * 185.0 * t) * std::exp (-t * 20.0) * 0.35;
    const auto rattle = (noise.nextDouble() * 2.0 - 1.0) * std::exp (-t * 14.0) * 0.45;
    return (float) (body + rattle);
}

float hat (double t, juce::Random& noise)
{
    return (float) ((noise.nextDouble() * 2.0 - 1.0) * std::exp (-t * 60.0) * 0.18);
}

float bass (double t, double frequency, double length)
{
    // The attack ramp reaches 1 after 5 ms (t·200). The release falls from 1 over the last 25 ms
    // ((length − t)·40).
    const auto envelope = std::min (1.0, t * 200.0) * std::min (1.0, (length - t) * 40.0);
    const auto phase = frequency * t;
    // phase − floor(phase + 0.5) runs from −0.5 to 0.5 once per cycle, and doubling it gives a −1
    // to 1 sawtooth.
    const auto saw = 2.0 * (phase - std::floor (phase + 0.5));
    const auto sine = std::sin (twoPi * frequency * t);
    return (float) ((0.55 * sine + 0.2 * saw) * std::max (0.0, envelope) * 0.5);
}
} // namespace

juce::AudioBuffer<float> makeTestSignal (double sampleRate, double seconds)
{
    const auto numSamples = (int) std::ceil (sampleRate * seconds);
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();

    // Steps are half beats, 0.25 s apart; 6 seconds gives 24 steps, numbered 0 to 23.
    constexpr double beat = 60.0 / 120.0;
    const double bassLine[] = { 55.0, 55.0, 65.41, 49.0, 55.0, 73.42, 65.41, 49.0 };

    juce::Array<Voice> voices;
    for (int step = 0; step * beat * 0.5 < seconds; ++step)
    {
        const auto start = step * beat * 0.5;
        if (step % 4 == 0) voices.add ({ start, 0, 0.0, 0.6 });
        if (step % 4 == 2) voices.add ({ start, 1, 0.0, 0.4 });
        voices.add ({ start, 2, 0.0, 0.1 });
        // The bass line repeats every 16 steps (4 s), and each note lasts 0.45 s.
        if (step % 2 == 0) voices.add ({ start, 3, bassLine[(step / 2) % 8], beat * 0.9 });
    }

    juce::Random noise (0x4b4f4c);
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (const auto& voice : voices)
    {
        const auto first = (int) (voice.startSeconds * sampleRate);
        // Voices that start near the end are cut at the buffer's end instead of writing past it.
        const auto count = juce::jmin ((int) (voice.length * sampleRate), numSamples - first);
        const auto pan = voice.kind == 2 ? 0.35f : 0.0f;

        for (int i = 0; i < count; ++i)
        {
            const auto t = i / sampleRate;
            float sample = 0.0f;

            switch (voice.kind)
            {
                case 0: sample = kick (t); break;
                case 1: sample = snare (t, noise); break;
                case 2: sample = hat (t, noise); break;
                default: sample = bass (t, voice.frequency, voice.length); break;
            }

            left[first + i] += sample * (1.0f - pan);
            // With pan 0.35, a hat goes 0.65 to the left and 1.215 to the right; centred voices
            // come out 0.9 in the right channel.
            right[first + i] += sample * (1.0f + pan) * 0.9f;
        }
    }

    // Leave 6 dB of headroom, as a mixed track would.
    const auto peak = buffer.getMagnitude (0, numSamples);
    // A silent buffer is left as it is, which avoids dividing by zero.
    if (peak > 0.0f)
        buffer.applyGain (juce::Decibels::decibelsToGain (-6.0f) / peak);

    return buffer;
}
} // namespace kol::render
