#pragma once

#include "processor/dsp/StereoPair.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <vector>

namespace kol::dsp
{
// Reading and writing side of a two-channel delay line with linear interpolation, behaving as
// juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>: a sample is pushed
// first and then read back at the current delay, so a delay of 0 returns the sample just pushed.
// The two channels are stored interleaved, so that a stereo frame goes in and comes out in one move
// while both channels' positions agree (they move together unless only one channel was processed),
// and twice over, the second copy right after the first, so that a read never wraps around.
// It refers to storage owned by WetDelayLine and may be copied freely.
class DelayTap
{
public:
    // The longest delay the line can give.
    int getCapacity() const noexcept { return totalSize - 1; }

    void setDelay (float delayInSamples) noexcept
    {
        const auto delay = std::clamp (delayInSamples, 0.0f, (float) getCapacity());
        delayInt = static_cast<int> (std::floor (delay));
        delayFrac = delay - (float) delayInt;
    }

    void pushSample (int channel, float sample) noexcept
    {
        auto& position = writePosition[(std::size_t) channel];
        buffer[2 * position + channel] = sample;
        buffer[2 * (position + totalSize) + channel] = sample;
        position = stepBack (position);
    }

    float popSample (int channel) noexcept
    {
        auto& position = readPosition[(std::size_t) channel];
        const auto* read = buffer + 2 * (position + delayInt) + channel;
        const auto value1 = read[0];
        const auto value2 = read[2];

        position = stepBack (position);
        return value1 + delayFrac * (value2 - value1);
    }

    // Whether both channels stand at the same place, so that pushAndPop() may be used.
    bool channelsAligned() const noexcept
    {
        return writePosition[0] == writePosition[1] && readPosition[0] == readPosition[1];
    }

    // pushSample() then popSample() on both aligned channels at once. The caller keeps the place, as a
    // pointer to the frame to be written (from alignedFrame(), back with setAlignedFrame()); fraction
    // is the delay's fraction in both lanes.
    float* alignedFrame() const noexcept { return buffer + 2 * writePosition[0]; }

    forcedinline StereoPair pushAndPop (float*& frameToWrite, StereoPair frame, StereoPair fraction) const noexcept
    {
        storePair (frameToWrite, frame);
        storePair (frameToWrite + 2 * totalSize, frame);

        const auto* read = frameToWrite + 2 * delayInt;
        const auto value1 = loadPair (read);
        const auto value2 = loadPair (read + 2);

        frameToWrite = frameToWrite == buffer ? buffer + 2 * (totalSize - 1) : frameToWrite - 2;
        return value1 + fraction * (value2 - value1);
    }

    void setAlignedFrame (const float* frameToWrite) noexcept
    {
        const auto position = (int) (frameToWrite - buffer) / 2;
        writePosition = readPosition = { position, position };
    }

    float getFraction() const noexcept { return delayFrac; }

private:
    friend class WetDelayLine;

    int stepBack (int position) const noexcept { return position == 0 ? totalSize - 1 : position - 1; }

    float* buffer = nullptr;
    int totalSize = 4;
    std::array<int, 2> writePosition {}, readPosition {};
    float delayFrac = 0.0f;
    int delayInt = 0;
};

// The delay line's storage.
class WetDelayLine
{
public:
    // Allocates room for the given delay, empties the line and returns a tap on it, with delay 0.
    // Not for the audio thread.
    DelayTap prepare (int maximumDelayInSamples);

private:
    std::vector<float> storage;
};
} // namespace kol::dsp
