#pragma once

namespace kol::dsp
{
// The fourteen parameter values as the audio path reads them once per block: fallbacks applied and
// clamped; the two cutoffs raw (their off values included).
struct ChainParameters
{
    bool bypassOn = false;
    float inputGainDb = 0.0f;
    float outputGainDb = 0.0f;
    float driveDb = 18.0f;
    float frequencyHz = 1000.0f;
    float amount = 0.5f;
    int limiterMode = 0;
    int channelMode = 0;
    int filterPlacement = 0;
    float highPassHz = 0.0f;
    float lowPassHz = 20001.0f;
    bool phaseFlipped = false;
    float delayMs = 0.0f;
    float mixPercent = 100.0f;
};

// The peaks of one block: input over both channels, output per channel.
struct BlockPeaks
{
    float input = 0.0f, outputLeft = 0.0f, outputRight = 0.0f;

    float output (bool stereo) const noexcept { return stereo && outputRight > outputLeft ? outputRight : outputLeft; }
};
} // namespace kol::dsp
