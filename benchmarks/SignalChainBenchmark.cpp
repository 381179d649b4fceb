// Cost of the signal chain per stereo frame, through KolAudioProcessor::processBlock.

#include "processor/KolAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Every fixture is prepared with this rate and block size, and reportFrames divides the timed work
// by these blocks of 512 stereo frames.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The value is given in the parameter's own units and mapped through its range to 0..1 before it
// is set. The id must name a parameter in the processor's tree.
void setPlain (KolAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The buffer is the same on every call with the same arguments, because the generator is always
// seeded with 5. Channel 1's slow sine runs at twice channel 0's frequency. The three terms weigh
// 0.5, 0.3 and 0.2, so no sample's magnitude exceeds the amplitude.
juce::AudioBuffer<float> makeMusic (int numSamples, float amplitude)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (5);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (float) i;
            buffer.setSample (c, i, amplitude * (0.5f * std::sin (0.013f * t * (float) (c + 1)) + 0.3f * std::sin (0.17f * t)
                                                 + 0.2f * (random.nextFloat() * 2.0f - 1.0f)));
        }

    return buffer;
}

// The bus layout is set first and the parameter settings are applied next, both before
// prepareToPlay, so preparation sees the stereo buses and the chosen values.
struct Fixture
{
    explicit Fixture (std::initializer_list<std::pair<const char*, float>> settings)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        processor.setBusesLayout (layout);

        for (const auto& [id, value] : settings)
            setPlain (processor, id, value);

        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // The source is copied into the work buffer on every call, so each block processes the same
    // input and not the previous block's output. DoNotOptimize keeps the result observable.
    void process (const juce::AudioBuffer<float>& source)
    {
        work.makeCopyOf (source, true);
        processor.processBlock (work, midi);
        benchmark::DoNotOptimize (work.getReadPointer (0));
    }

    KolAudioProcessor processor;
    juce::AudioBuffer<float> work { 2, blockSize };
    juce::MidiBuffer midi;
};

// kIsRate divides the frame count by the elapsed time, and kInvert turns that rate into seconds
// per frame. For example, 512 frames × 1000 iterations in 12.8 ms gives 40 M frames/s, which is
// shown as 25n.
void reportFrames (benchmark::State& state, int framesPerIteration)
{
    // Seconds per stereo frame, printed with an SI prefix ("25n" = 25 ns).
    state.counters["per_frame"] = benchmark::Counter ((double) framesPerIteration * (double) state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void FastPathDefaults (benchmark::State& state)
{
    Fixture fixture ({});
    const auto input = makeMusic (blockSize, 0.5f);

    for (auto _ : state)
        fixture.process (input);

    reportFrames (state, blockSize);
}

void FastPathFiltersLimiterDelay (benchmark::State& state)
{
    // The benchmark argument (0 or 1, named "post" below) sets filterButton, so the two runs
    // differ only in that switch.
    Fixture fixture ({ { "hpfHz", 120.0f }, { "lpfHz", 7000.0f }, { "limiterButton", 1.0f },
                       { "msDelayForPhase", 2.37f }, { "inputGain", 9.0f }, { "filterButton", (float) state.range (0) } });
    const auto input = makeMusic (blockSize, 0.8f);

    for (auto _ : state)
        fixture.process (input);

    reportFrames (state, blockSize);
}

void PerSamplePathAutomated (benchmark::State& state)
{
    Fixture fixture ({ { "limiterButton", 1.0f } });
    const auto input = makeMusic (blockSize, 0.5f);
    int block = 0;

    for (auto _ : state)
    {
        // Drive and frequency move every block, so their ramps never end.
        state.PauseTiming();
        ++block;
        // Odd and even blocks alternate between two targets, so each block starts a new ramp.
        setPlain (fixture.processor, "kolDriveDb", block % 2 == 0 ? 12.0f : 30.0f);
        setPlain (fixture.processor, "kolFreq", block % 2 == 0 ? 400.0f : 2500.0f);
        state.ResumeTiming();

        fixture.process (input);
    }

    reportFrames (state, blockSize);
}

void LoudThenDigitalSilence (benchmark::State& state)
{
    Fixture fixture ({ { "hpfHz", 60.0f }, { "lpfHz", 9000.0f }, { "msDelayForPhase", 4.0f }, { "inputGain", 18.0f } });
    const auto loud = makeMusic (blockSize, 1.0f);
    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();

    // One loud block followed by 31 silent ones gives 32 blocks, or 16384 frames, per iteration.
    constexpr int silentBlocks = 31;

    for (auto _ : state)
    {
        fixture.process (loud);

        for (int i = 0; i < silentBlocks; ++i)
            fixture.process (silence);
    }

    // This must match the blocks processed per iteration: 512 × (31 + 1) = 16384 frames.
    reportFrames (state, blockSize * (silentBlocks + 1));
}

// The machine may be shared: with --benchmark_repetitions the fastest run is reported too.
double fastest (const std::vector<double>& runs)
{
    return *std::min_element (runs.begin(), runs.end());
}
} // namespace

// The "min" statistic appears next to mean and median only when repetitions are requested.
BENCHMARK (FastPathDefaults)->ComputeStatistics ("min", fastest);
BENCHMARK (FastPathFiltersLimiterDelay)->Arg (0)->Arg (1)->ArgName ("post")->ComputeStatistics ("min", fastest);
BENCHMARK (PerSamplePathAutomated)->ComputeStatistics ("min", fastest);
BENCHMARK (LoudThenDigitalSilence)->ComputeStatistics ("min", fastest);
