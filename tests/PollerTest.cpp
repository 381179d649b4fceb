/*
 * Exercises the message-thread poller on its own and inside KolAudioProcessor, calling
 * timerCallback by hand instead of waiting for a timer. Requests raised between ticks must fold
 * into a single callback. In the processor, parameter changes, preset loads and slot-state marks
 * raise such requests, and a tick turns them into dirty-mask recomputation and change messages.
 * pumpPostedMessages delivers queued asynchronous messages, so ChangeCounter sees the broadcasts
 * that actually arrive.
 */
#include "support/AudioEngineTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace kol::test;

namespace
{
// Counts broadcasts. Each test zeroes the count after a first pump, so messages queued before the
// case are left out.
struct ChangeCounter final : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

TEST (Poller, RequestsBetweenTicksCollapseIntoOneCall)
{
    int calls = 0;
    {
        orlenk::rt::MessageThreadPoller poller ([&calls] { ++calls; });

        poller.timerCallback();
        EXPECT_EQ (calls, 0);

        // Fifty requests before one tick give a single call, and the tick after it finds nothing
        // left to run.
        for (int i = 0; i < 50; ++i)
            poller.requestCallback();

        poller.timerCallback();
        poller.timerCallback();
        EXPECT_EQ (calls, 1);

        poller.requestCallback();
    }

    // Destroyed with a raised request: nothing more runs.
    EXPECT_EQ (calls, 1);
}

TEST (Poller, FiftyParameterChangesGiveOneRecomputationAndAtMostOneChangeMessage)
{
    KolAudioProcessor processor;
    ChangeCounter counter;
    processor.addChangeListener (&counter);
    ASSERT_TRUE (pumpPostedMessages());
    counter.count = 0;

    for (int i = 0; i < 50; ++i)
        setPlainValue (processor, "kolDriveDb", 1.0f + (float) i * 0.5f);

    // Before a tick the changes are only flagged, by a pending request and by the
    // compare-parameters flag. One tick clears both and recomputes the dirty mask of slot 0, the
    // active slot.
    EXPECT_TRUE (processor.getPoller().hasPendingRequest());
    EXPECT_TRUE (Access::compareParametersChanged (processor).load());

    processor.getPoller().timerCallback();
    EXPECT_FALSE (processor.getPoller().hasPendingRequest());
    EXPECT_FALSE (Access::compareParametersChanged (processor).load());
    EXPECT_NE (processor.getSlotDirtyMask (0), 0u);

    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_LE (counter.count, 1);
    processor.removeChangeListener (&counter);
}

TEST (Poller, PresetLoadNamesTheActiveSlotAndTakesItsBaseline)
{
    KolAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512); // gives both slots a state to switch to
    processor.getPoller().timerCallback();

    setPlainValue (processor, "kolDriveDb", 30.0f);
    // A whitespace-only name still names the slot Factory/Default. The load also resets slot 0's
    // dirty mask, despite the drive change made just before it.
    processor.presetLoaded ("   ");
    EXPECT_EQ (slotName (processor, 0), "Factory/Default");
    EXPECT_TRUE (processor.hasSlotBaseline (0));
    EXPECT_EQ (processor.getSlotDirtyMask (0), 0u);
    EXPECT_TRUE (Access::slotStateChanged (processor).load());
    EXPECT_TRUE (processor.getPoller().hasPendingRequest());

    processor.switchToSlotB();
    processor.presetLoaded ("User/Mine");
    EXPECT_EQ (slotName (processor, 1), "User/Mine");
    EXPECT_EQ (slotName (processor, 0), "Factory/Default");
    EXPECT_TRUE (processor.hasSlotBaseline (1));

    // Recomputations go to the active slot B.
    setPlainValue (processor, "kolFreq", 250.0f);
    processor.getPoller().timerCallback();
    EXPECT_NE (processor.getSlotDirtyMask (1), 0u);
}

TEST (Poller, ReleaseDropsAPendingChangeNotice)
{
    KolAudioProcessor processor;
    ChangeCounter counter;
    processor.addChangeListener (&counter);
    processor.prepareToPlay (44100.0, 512);
    ASSERT_TRUE (pumpPostedMessages());
    counter.count = 0;

    // releaseResources drops the request raised by the mark, so the next tick broadcasts nothing.
    // A fresh mark afterwards shows the poller still gives exactly one broadcast.
    processor.markSlotStateChanged();
    processor.releaseResources();
    EXPECT_FALSE (processor.getPoller().hasPendingRequest());

    processor.getPoller().timerCallback();
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (counter.count, 0);

    processor.markSlotStateChanged();
    processor.getPoller().timerCallback();
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (counter.count, 1);
    processor.removeChangeListener (&counter);
}
