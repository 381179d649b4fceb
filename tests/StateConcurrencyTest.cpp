// Slot switches on the message thread, state saves and restores on a host thread, automation on
// another and audio running: every saved document must be consistent and the slots must survive.
// Also run under ThreadSanitizer (scripts/run-tsan.sh).

#include "processor/KolAudioProcessor.h"

#include "support/StateTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace kol::test;

namespace
{
// Reads the inputGain value that a saved document stores under the given slot tag. -1000 is
// returned for a missing slot tree or entry, and it never matches the values the consistency check
// expects.
double savedInputGain (const juce::XmlElement& document, const juce::String& tag)
{
    const auto tree = slotTreeOfDocument (document, tag);

    if (tree == nullptr)
        return -1000.0;

    if (auto* entry = tree->getChildByAttribute ("id", "inputGain"))
        return entry->getDoubleAttribute ("value");

    return -1000.0;
}

// Exact comparison: a document counts as consistent only when slot A holds 3 and slot B holds -6,
// so swapped or mixed slots fail.
bool documentIsConsistent (const juce::XmlElement& document)
{
    return savedInputGain (document, "STATE_A") == 3.0 && savedInputGain (document, "STATE_B") == -6.0;
}

// Audio blocks and host automation of parameters that both slots carry, until stopped.
class BackgroundActivity
{
public:
    explicit BackgroundActivity (KolAudioProcessor& processorToUse) : processor (processorToUse)
    {
        processor.prepareToPlay (48000.0, 256);

        // The buffer is refilled before every block because processBlock works on it in place.
        audio = std::thread ([this]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;

            while (! stopped.load())
            {
                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (channel, i, 0.1f * std::sin ((float) i * 0.05f));

                processor.processBlock (buffer, midi);
            }
        });

        automation = std::thread ([this]
        {
            // The fixed seed repeats the same automation sequence on every run; kolDriveDb spans 0
            // to 36 and kolAmount 0 to 1.
            juce::Random random (7);

            while (! stopped.load())
            {
                setPlainValue (processor, "kolDriveDb", random.nextFloat() * 36.0f);
                setPlainValue (processor, "kolAmount", random.nextFloat());
                std::this_thread::yield();
            }
        });
    }

    // Both threads are joined before releaseResources, so no processBlock or automation call is
    // still running while the processor releases.
    ~BackgroundActivity()
    {
        stopped.store (true);
        audio.join();
        automation.join();
        processor.releaseResources();
    }

private:
    KolAudioProcessor& processor;
    std::atomic<bool> stopped { false };
    std::thread audio, automation;
};
} // namespace

TEST (StateConcurrency, SavedDocumentsStayConsistentWhileSlotsSwitch)
{
    KolAudioProcessor processor;
    makeTwoDistinctSlots (processor);

    std::atomic<bool> hostDone { false };
    std::atomic<int> inconsistentDocuments { 0 };

    {
        // The activity lives in this inner scope, so its destructor stops audio and automation
        // before the final document is checked.
        BackgroundActivity activity (processor);

        std::thread host ([&]
        {
            // Sixty saves on a host thread; a null document or an inconsistent one counts as a
            // failure.
            for (int i = 0; i < 60; ++i)
            {
                const auto document = savedDocument (processor);

                if (document == nullptr || ! documentIsConsistent (*document))
                    ++inconsistentDocuments;
            }

            hostDone.store (true);
        });

        juce::ValueTree tree;

        // Meanwhile the message-thread side switches slots, reads slot A's tree, updates the
        // active slot's dirty mask and recaptures A's baseline, looping until the host is done.
        while (! hostDone.load())
        {
            processor.switchToSlotB();
            processor.getSlotTree (0, tree);
            processor.updateSlotDirtyMask (processor.getActiveSlot());
            processor.switchToSlotA();
            processor.captureSlotBaseline (0);
        }

        host.join();
    }

    EXPECT_EQ (inconsistentDocuments.load(), 0);

    const auto finalDocument = savedDocument (processor);
    ASSERT_NE (finalDocument, nullptr);
    EXPECT_TRUE (documentIsConsistent (*finalDocument));
}

TEST (StateConcurrency, RestoresOnAHostThreadWhileTheEditorWorksOnTheSlots)
{
    KolAudioProcessor source;
    makeTwoDistinctSlots (source);
    // Two documents of the same slots, one saved with A active and one with B active, so the
    // restores alternate the active slot.
    auto documentA = savedDocument (source);
    source.switchToSlotB();
    auto documentB = savedDocument (source);
    ASSERT_TRUE (documentA != nullptr && documentB != nullptr);
    const auto stateA = toBinary (*documentA);
    const auto stateB = toBinary (*documentB);

    KolAudioProcessor processor;
    std::atomic<bool> hostDone { false };

    {
        BackgroundActivity activity (processor);

        std::thread host ([&]
        {
            for (int i = 0; i < 40; ++i)
            {
                // Each restore is followed by a save, so restores and saves interleave with the
                // editor-side loop below.
                restoreState (processor, i % 2 == 0 ? stateA : stateB);
                saveState (processor);
            }

            hostDone.store (true);
        });

        juce::MemoryBlock blob;

        while (! hostDone.load())
        {
            processor.switchToSlotB();
            processor.getSlotState (1, blob);
            // Renaming the active slot does not touch inputGain, so only the slot values decide
            // the final consistency check.
            processor.setSlotPresetName (processor.getActiveSlot(), "User/Edited");
            processor.switchToSlotA();
            processor.updateSlotDirtyMask (0);
        }

        host.join();
    }

    const auto finalDocument = savedDocument (processor);
    ASSERT_NE (finalDocument, nullptr);
    EXPECT_TRUE (documentIsConsistent (*finalDocument));
}

namespace
{
// A host that answers the bypass notification by saving the plug-in's state on another thread and
// waiting for it, as a host with a separate state thread may.
class HostSavingOnAnotherThread final : public juce::AudioProcessorListener
{
public:
    explicit HostSavingOnAnotherThread (int bypassIndexToWatch) : bypassIndex (bypassIndexToWatch) {}

    ~HostSavingOnAnotherThread() override
    {
        if (saver.joinable())
            saver.join();
    }

    void audioProcessorParameterChanged (juce::AudioProcessor* processor, int index, float) override
    {
        // Only the first bypass change starts a save; once the saver thread exists, later
        // notifications are ignored.
        if (index != bypassIndex || saver.joinable())
            return;

        saver = std::thread ([this, processor]
        {
            juce::MemoryBlock state;
            processor->getStateInformation (state);
            saved.signal();
        });

        // The notification waits for the other thread's save. If the restore still held a lock
        // that getStateInformation needs, the wait ends at asyncDeadlineMs and records false.
        savedWhileNotified = saved.wait (kol::test::asyncDeadlineMs);
    }

    // Required by the listener interface; unused here.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    const int bypassIndex;
    std::thread saver;
    juce::WaitableEvent saved;
    bool savedWhileNotified = false;
};
} // namespace

TEST (StateConcurrency, RestoringTellsTheHostAboutTheBypassOutsideTheSlotLock)
{
    KolAudioProcessor source;
    setPlainValue (source, "bypassOn", 1.0f);
    // Bypass is on in the saved state, and the test expects restoring it into a fresh processor to
    // notify listeners of the bypass.
    const auto state = saveState (source);

    KolAudioProcessor processor;
    HostSavingOnAnotherThread host (processor.getBypassParameter()->getParameterIndex());
    processor.addListener (&host);
    restoreState (processor, state);
    // The listener is removed before the checks; its destructor joins the saver thread if that
    // thread is joinable.
    processor.removeListener (&host);

    EXPECT_TRUE (host.saver.joinable()) << "the host heard nothing about the bypass";
    EXPECT_TRUE (host.savedWhileNotified) << "saving on another thread waited for the restore to return";
    EXPECT_FLOAT_EQ (plainValue (processor, "bypassOn"), 1.0f);
}
