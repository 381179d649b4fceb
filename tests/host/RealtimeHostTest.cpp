// The built KOL.vst3, loaded and set up through JUCE's VST3 hosting as a DAW does, must not touch the
// heap from the moment the host calls its process function until it returns: not in the framework's
// VST3 wrapper, not in the processor. JUCE's own processBlock fills its bus maps on the first block,
// so the tests call the plug-in's IAudioProcessor::process themselves and count only that call.

#include "DirectProcessCall.h"
#include "HostedPlugin.h"
#include "PresetComponentState.h"
#include "support/AllocationCounter.h"
#include "support/TestEnvironment.h"
#include "ui/EditorWindowHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

using kol::test::AllocationCounter;

namespace
{
struct Change
{
    const char* id;
    float normalised;
};

// Every mode and path of the plug-in, one step per block: each step's changes reach the plug-in
// with the block, as automation does.
const std::vector<std::vector<Change>> automationSteps {
    {},
    { { "kolDriveDb", 0.9f }, { "kolFreq", 0.7f }, { "kolAmount", 0.9f } },
    { { "limiterButton", 0.5f }, { "inputGain", 0.8f } },
    { { "limiterButton", 1.0f }, { "outputGain", 0.3f } },
    { { "channelMode", 1.0f }, { "hpfHz", 0.3f }, { "lpfHz", 0.5f } },
    { { "filterButton", 1.0f }, { "wetPolarity", 1.0f }, { "msDelayForPhase", 0.5f } },
    { { "bypassOn", 1.0f }, { "globalMix", 0.4f } },
    { { "bypassOn", 0.0f }, { "channelMode", 0.0f } },
    { { "limiterButton", 0.0f }, { "hpfHz", 0.0f }, { "lpfHz", 1.0f }, { "globalMix", 1.0f } },
};

// One hosted instance, its parameters resolved, its process function called directly and the plug-in
// library watched by the counter.
class HostedSession
{
public:
    HostedSession (double sampleRate, int preparedBlockSize, int numChannels)
        : channels (numChannels)
    {
        juce::String error;
        plugin = kol::host::loadVst3 (kol::host::defaultBundle(), sampleRate, preparedBlockSize, numChannels, error);
        EXPECT_NE (plugin, nullptr) << error;

        if (plugin == nullptr)
            return;

        std::string watchError;
        watching = AllocationCounter::watchLibrary (libraryFileName(), watchError);
        EXPECT_TRUE (watching) << watchError;

        call = std::make_unique<kol::test::DirectProcessCall> (*plugin);
        EXPECT_TRUE (call->isValid());

        for (const auto& step : automationSteps)
        {
            auto& resolved = resolvedSteps.emplace_back();

            for (const auto& change : step)
            {
                const auto id = kol::test::DirectProcessCall::vst3Id (kol::host::findParameter (*plugin, change.id));
                EXPECT_GE (id, 0) << change.id;
                resolved.emplace_back (id, change.normalised);
            }
        }
    }

    bool ready() const { return plugin != nullptr && watching && call->isValid(); }
    juce::AudioPluginInstance& instance() { return *plugin; }
    kol::test::DirectProcessCall& processCall() { return *call; }

    // A channel of the last processed block.
    const float* output (int channel) const { return outputs.getReadPointer (channel); }

    // Processes a block that carries one automation step: each change arrives at a third of the
    // block and again at two thirds. Returns the heap calls counted.
    int processStep (size_t step, int numSamples)
    {
        for (const auto& [id, value] : resolvedSteps[step % resolvedSteps.size()])
        {
            call->addChange (id, numSamples / 3, value);
            call->addChange (id, 2 * numSamples / 3, value);
        }

        return process (numSamples);
    }

    int process (int numSamples)
    {
        fillSignal (numSamples);

        if (outputs.getNumSamples() < numSamples)
            outputs.setSize (channels, numSamples);

        const auto calls = call->process (inputs.getArrayOfReadPointers(), outputs.getArrayOfWritePointers(),
                                          channels, numSamples);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (outputs.getSample (c, i)))
                {
                    ADD_FAILURE() << "non-finite output at channel " << c << ", sample " << i;
                    return calls;
                }

        return calls;
    }

private:
    static const char* libraryFileName()
    {
        static const auto name = kol::host::defaultBundle().getFileName().toStdString();
        return name.c_str();
    }

    void fillSignal (int numSamples)
    {
        if (inputs.getNumSamples() < numSamples)
            inputs.setSize (channels, numSamples);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < numSamples; ++i)
                inputs.setSample (c, i, 0.5f * std::sin (0.03f * (float) (phase + i) + (float) c));

        phase += numSamples;
    }

    int channels;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    bool watching = false;
    std::unique_ptr<kol::test::DirectProcessCall> call;
    std::vector<std::vector<std::pair<juce::int64, float>>> resolvedSteps;
    juce::AudioBuffer<float> inputs, outputs;
    int phase = 0;
};

// Host states that load factory presets into the hosted plug-in, made the way kol-render does: the
// preset loaded by an instance of the plug-in's own processor, its state put into a host record.
std::vector<juce::MemoryBlock> factoryPresetStates (juce::AudioPluginInstance& plugin)
{
    const auto record = kol::host::saveState (plugin);
    std::vector<juce::MemoryBlock> states;

    for (const auto* name : { "Factory/Kick Click", "Factory/Kolageddon", "Factory/Bass Grind", "Factory/Default" })
    {
        const auto state = kol::test::presetComponentState (name);
        EXPECT_FALSE (state.isEmpty()) << name;
        states.push_back (kol::host::withComponentState (record, state));
    }

    return states;
}

// Processes blocks on an audio thread of its own, as a host does, until stopped: every block
// goes through the automation steps with the counter armed around the process call.
class AudioThread
{
public:
    AudioThread (HostedSession& sessionToRun, int blockSize)
        : session (sessionToRun),
          thread ([this, blockSize]
                  {
                      for (size_t step = 0; ! stopping.load(); ++step)
                      {
                          heapCalls += session.processStep (step, blockSize);
                          ++blocks;
                      }
                  })
    {
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        stopping = true;

        if (thread.joinable())
            thread.join();
    }

    int blocksProcessed() const { return blocks.load(); }
    int heapCallsSeen() const { return heapCalls.load(); }

private:
    HostedSession& session;
    std::atomic<bool> stopping { false };
    std::atomic<int> blocks { 0 };
    std::atomic<int> heapCalls { 0 };
    std::thread thread;
};

} // namespace

TEST (HostedRealtime, TheCounterSeesThePluginLibrarysOwnAllocations)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocations cannot be counted in this build";

    HostedSession session (48000.0, 512, 2);
    ASSERT_TRUE (session.ready());

    // Writing its state builds the plug-in's state document inside the library.
    juce::MemoryBlock state;
    AllocationCounter counter;
    session.instance().getStateInformation (state);
    EXPECT_GT (counter.count(), 0);
}

TEST (HostedRealtime, ProcessAllocatesNothingAtAnyRateBlockSizeModeOrLayout)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocations cannot be counted in this build";

    constexpr int preparedBlockSize = 2048;
    const int blockSizes[] = { 32, 33, 64, 127, 128, 256, 441, 512, 1000, 1024, 2047, 2048 };

    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto channels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (sampleRate) + " Hz, " + juce::String (channels) + " channel(s)");
            HostedSession session (sampleRate, preparedBlockSize, channels);
            ASSERT_TRUE (session.ready());

            // The first block after the host has set the plug-in up and activated it.
            ASSERT_EQ (session.process (blockSizes[0]), 0) << "first block";

            for (const auto blockSize : blockSizes)
                for (size_t step = 0; step < automationSteps.size(); ++step)
                    ASSERT_EQ (session.processStep (step, blockSize), 0) << "block of " << blockSize << ", step " << step;

            // The offline processing mode and a running transport.
            session.processCall().setOffline (true);
            ASSERT_EQ (session.process (1024), 0) << "offline";
            session.processCall().setOffline (false);
            ASSERT_EQ (session.process (1024), 0) << "real time again";

            session.processCall().setPlaying (true);
            ASSERT_EQ (session.process (512), 0) << "playing";
            ASSERT_EQ (session.process (512), 0) << "still playing";
            session.processCall().setPlaying (false);
            ASSERT_EQ (session.process (512), 0) << "stopped";
        }
    }
}

TEST (HostedRealtime, ProcessAllocatesNothingAfterStateRestoresAndPresetLoads)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocations cannot be counted in this build";

    HostedSession session (48000.0, 256, 2);
    ASSERT_TRUE (session.ready());
    auto& plugin = session.instance();

    for (size_t step = 0; step < automationSteps.size(); ++step)
        ASSERT_EQ (session.processStep (step, 256), 0) << "step " << step;

    auto states = factoryPresetStates (plugin);
    states.push_back (kol::host::saveState (plugin));

    for (size_t i = 0; i < states.size(); ++i)
    {
        kol::host::restoreState (plugin, states[i]);

        for (const auto blockSize : { 256, 31, 128 })
            ASSERT_EQ (session.process (blockSize), 0) << "state " << i << ", block of " << blockSize;
    }

    // Deactivated and set up again, as a host does when its settings change.
    plugin.releaseResources();
    plugin.prepareToPlay (96000.0, 512);
    ASSERT_EQ (session.process (512), 0) << "first block after setting up again";
    ASSERT_EQ (session.process (77), 0);
}

// A host may send more samples than it set the plug-in up for: they are processed as blocks of the
// prepared size, exactly as if the host had split them, and nothing is written past a buffer.
TEST (HostedRealtime, ABlockLargerThanPreparedIsProcessedAsPreparedBlocks)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocations cannot be counted in this build";

    constexpr int prepared = 256, large = 1000;

    for (const auto channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        HostedSession oversized (48000.0, prepared, channels), split (48000.0, prepared, channels);
        ASSERT_TRUE (oversized.ready() && split.ready());

        for (size_t step = 0; step < automationSteps.size(); ++step)
        {
            ASSERT_EQ (oversized.processStep (step, large), 0) << "step " << step;
            std::vector<std::vector<float>> expected ((size_t) channels);

            for (int start = 0; start < large; start += prepared)
            {
                const auto length = std::min (prepared, large - start);
                ASSERT_EQ (start == 0 ? split.processStep (step, length) : split.process (length), 0);

                for (int c = 0; c < channels; ++c)
                    expected[(size_t) c].insert (expected[(size_t) c].end(), split.output (c), split.output (c) + length);
            }

            for (int c = 0; c < channels; ++c)
                ASSERT_TRUE (std::equal (expected[(size_t) c].begin(), expected[(size_t) c].end(), oversized.output (c)))
                    << "step " << step << ", channel " << c;
        }
    }
}

// With the editor open (its meters and timers running on the message thread), the message thread
// saves and restores state and loads presets while an audio thread processes with automation.
TEST (HostedRealtimeEditor, ProcessAllocatesNothingWhileTheMessageThreadRestoresStateWithTheEditorOpen)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocations cannot be counted in this build";

    HostedSession session (48000.0, 128, 2);
    ASSERT_TRUE (session.ready());
    auto& plugin = session.instance();
    const auto presetStates = factoryPresetStates (plugin);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    kol::test::ui::EditorWindow window (std::move (editor));

    AudioThread audio (session, 128);
    int rounds = 0;

    ASSERT_TRUE (kol::test::pumpUntil ([&]
    {
        const auto saved = kol::host::saveState (plugin);
        kol::host::restoreState (plugin, presetStates[(size_t) rounds % presetStates.size()]);
        kol::host::restoreState (plugin, saved);
        ++rounds;
        return rounds >= 20 && audio.blocksProcessed() >= 1000;
    }, 60000));

    audio.stop();
    window.close();
    EXPECT_EQ (audio.heapCallsSeen(), 0) << "over " << audio.blocksProcessed() << " blocks, " << rounds << " rounds";
}
