#pragma once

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
        buffer[channel * totalSize + position] = sample;
        position = position == 0 ? totalSize - 1 : position - 1;
    }

    float popSample (int channel) noexcept
    {
        auto& position = readPosition[(std::size_t) channel];
        auto index1 = position + delayInt;
        auto index2 = index1 + 1;

        if (index2 >= totalSize)
        {
            index1 %= totalSize;
            index2 -= totalSize;
        }

        const auto* data = buffer + channel * totalSize;
        const auto value1 = data[index1];
        const auto value2 = data[index2];

        position = position == 0 ? totalSize - 1 : position - 1;
        return value1 + delayFrac * (value2 - value1);
    }

private:
    friend class WetDelayLine;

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
