// The audio path must not touch the heap: every processBlock call below runs with an allocation
// counter armed, through every path of the chain.

#include "support/AllocationCounter.h"
#include "support/AudioEngineTestSupport.h"

#include <gtest/gtest.h>

using namespace kol::test;

namespace
{
// Reports only that the transport is not playing, so processBlock runs its stopped-transport path.
class StoppedPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (false);
        return info;
    }
};

// A label used in failure messages, and the parameter changes in plain units applied in order
// before the blocks of that step.
struct Step
{
    const char* what;
    std::vector<std::pair<const char*, float>> changes;
};

// The steps build on each other on one processor, because each change stays in force. For example,
// "aggro" runs with the filters off and the raised gains. "linked again" follows "dual mono" so
// that switching back is covered too.
const std::vector<Step> steps {
    { "defaults", {} },
    { "drive and frequency ramps", { { "kolDriveDb", 33 }, { "kolFreq", 180 }, { "kolAmount", 0.9f } } },
    { "filters on, pre", { { "hpfHz", 200 }, { "lpfHz", 4000 } } },
    { "filters post", { { "filterButton", 1 }, { "hpfHz", 90 } } },
    { "filters off", { { "hpfHz", 0 }, { "lpfHz", 20001 } } },
    { "safe limiter, gains", { { "limiterButton", 1 }, { "inputGain", 24 }, { "outputGain", 12 } } },
    { "aggro", { { "limiterButton", 2 } } },
    { "dual mono", { { "channelMode", 1 } } },
    { "linked again", { { "channelMode", 0 } } },
    { "limiter off", { { "limiterButton", 0 } } },
    { "delay and flip", { { "msDelayForPhase", 3.33f }, { "wetPolarity", 1 } } },
    { "mix and bypass", { { "globalMix", 40 }, { "bypassOn", 1 } } },
    { "engaged again", { { "bypassOn", 0 }, { "globalMix", 100 } } },
};

// The MidiBuffer is built before the counter is armed, so only what processBlock allocates is
// counted.
int countAllocations (KolAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    AllocationCounter counter;
    processor.processBlock (buffer, midi);
    return counter.count();
}
} // namespace

TEST (RealtimeAllocation, TheCounterSeesAllocations)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocations cannot be counted in this build";

    // The volatile static pointer keeps the compiler from removing the new/delete and malloc/free
    // pairs, so the counter really sees them.
    static void* volatile escape = nullptr;
    AllocationCounter counter;
    auto* p = new int (3);
    escape = p;
    delete static_cast<int*> (escape);
    escape = std::malloc (16);
    std::free (escape);
    // new and delete count as two. malloc and free add two more only when the counter watches
    // malloc. GE allows for anything else the runtime allocates meanwhile.
    EXPECT_GE (counter.count(), AllocationCounter::watchesMalloc() ? 4 : 2);
}

TEST (RealtimeAllocation, ProcessBlockNeverAllocatesOnAnyPath)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocations cannot be counted in this build";

    constexpr int preparedSize = 256;

    // Three channels are prepared as stereo through std::min, so the buffer then has more channels
    // than were prepared.
    for (const int numChannels : { 1, 2, 3 })
    {
        SCOPED_TRACE (numChannels);
        KolAudioProcessor processor;
        prepareProcessor (processor, std::min (numChannels, 2), 44100.0, preparedSize);

        // Unprepared: silence.
        processor.releaseResources();
        auto buffer = makeSignal (numChannels, preparedSize);
        EXPECT_EQ (countAllocations (processor, buffer), 0) << "unprepared";
        processor.prepareToPlay (44100.0, preparedSize);

        for (const auto& step : steps)
        {
            for (const auto& [id, value] : step.changes)
                setPlainValue (processor, id, value);

            // Long enough for every ramp to run out; the large blocks are split.
            for (int block = 0; block < 14; ++block)
            {
                // Block sizes cycle 256, 17, 1000 for block % 3 equal to 0, 1 and 2. Over 14
                // blocks this gives four blocks of 1000, which is larger than the prepared 256.
                const auto size = block % 3 == 2 ? 1000 : (block % 3 == 1 ? 17 : preparedSize);
                buffer = makeSignal (numChannels, size, 1.5f, block);
                // A NaN halfway through channel 0 sends non-finite input through every path as
                // well.
                buffer.setSample (0, size / 2, std::numeric_limits<float>::quiet_NaN());
                ASSERT_EQ (countAllocations (processor, buffer), 0) << step.what << ", block " << block;
            }
        }

        // The first state-load flag is raised by hand for one block, as a state load would raise
        // it, and lowered again afterwards.
        Access::firstStateLoadFlag (processor) = true;
        buffer = makeSignal (numChannels, 700);
        EXPECT_EQ (countAllocations (processor, buffer), 0) << "state load";
        Access::firstStateLoadFlag (processor) = false;

        // The play head is a local, so it is detached with setPlayHead(nullptr) before it goes out
        // of scope.
        StoppedPlayHead playHead;
        processor.setPlayHead (&playHead);
        buffer = makeSignal (numChannels, preparedSize);
        EXPECT_EQ (countAllocations (processor, buffer), 0) << "stopped transport";
        processor.setPlayHead (nullptr);
    }
}
