/*
 * Tests of the processor's A/B compare slots: switching between them, copying, resetting, storing
 * blobs and reading slot trees back. Each test builds its own KolAudioProcessor and, through
 * makeTwoDistinctSlots, starts from slot A with inputGain 3 dB and kolDriveDb 18 dB named "User/A"
 * and slot B with -6 dB and 30 dB named "User/B". The poller's pending request stands for the
 * notice that a slot's state changed. Slot baselines are arrays of normalised values in
 * compare-parameter order: index 2 is kolDriveDb and index 3 is kolAmount.
 */
#include "processor/KolAudioProcessor.h"
#include "state/ParameterTree.h"

#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

using namespace kol::test;

namespace
{
void clearNotice (KolAudioProcessor& processor)
{
    // Cancels the poller's pending request, so that a later hasPendingRequest check sees only what
    // the step under test posted.
    processor.getPoller().cancelRequest();
}
} // namespace

TEST (CompareSlots, SwitchingToTheActiveSlotDoesNothing)
{
    // Switching to the slot that is already active must post no notice, for A and for B alike.
    KolAudioProcessor processor;
    makeTwoDistinctSlots (processor);
    clearNotice (processor);

    processor.switchToSlotA();
    EXPECT_TRUE (processor.isSlotAActive());
    EXPECT_FALSE (processor.getPoller().hasPendingRequest());

    processor.switchToSlotB();
    clearNotice (processor);
    processor.switchToSlotB();
    EXPECT_FALSE (processor.isSlotAActive());
    EXPECT_FALSE (processor.getPoller().hasPendingRequest());
}

TEST (CompareSlots, SwitchingToAnEmptySlotKeepsTheActiveOne)
{
    // Slot B was never filled here, so the switch is refused: A stays active and keeps its value,
    // yet a notice is still posted.
    KolAudioProcessor processor;
    setPlainValue (processor, "inputGain", 4.0f);
    clearNotice (processor);

    processor.switchToSlotB();

    EXPECT_TRUE (processor.isSlotAActive());
    EXPECT_FLOAT_EQ (plainValue (processor, "inputGain"), 4.0f);
    EXPECT_TRUE (processor.getPoller().hasPendingRequest());
}

TEST (CompareSlots, SwitchingExchangesLiveStatesAndKeepsTheBypass)
{
    // The bypass set before the switch carries over to B, and the 0 set while B is live carries
    // back to A, so bypassOn belongs to the live state and not to a slot.
    KolAudioProcessor processor;
    makeTwoDistinctSlots (processor);
    setPlainValue (processor, "bypassOn", 1.0f);

    processor.switchToSlotB();
    EXPECT_FALSE (processor.isSlotAActive());
    EXPECT_FLOAT_EQ (plainValue (processor, "inputGain"), -6.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "kolDriveDb"), 30.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "bypassOn"), 1.0f);

    setPlainValue (processor, "kolDriveDb", 31.0f);
    setPlainValue (processor, "bypassOn", 0.0f);

    processor.switchToSlotA();
    EXPECT_TRUE (processor.isSlotAActive());
    EXPECT_FLOAT_EQ (plainValue (processor, "inputGain"), 3.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "kolDriveDb"), 18.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "bypassOn"), 0.0f);

    // B kept the change made while it was live.
    processor.switchToSlotB();
    // 31 dB and not B's stored 30 dB, so leaving a slot writes its live values back into it.
    EXPECT_FLOAT_EQ (plainValue (processor, "kolDriveDb"), 31.0f);
}

TEST (CompareSlots, SwitchingToASlotWithoutBaselineTakesOneFromTheAppliedValues)
{
    // B receives a copy of A's blob but no baseline, so switching to it has to derive one.
    KolAudioProcessor processor;
    setPlainValue (processor, "kolAmount", 0.75f);
    juce::MemoryBlock blob;
    ASSERT_TRUE (processor.getSlotState (0, blob));
    ASSERT_TRUE (processor.storeSlotState (1, blob));
    ASSERT_FALSE (processor.hasSlotBaseline (1));

    processor.switchToSlotB();

    ASSERT_FALSE (processor.isSlotAActive());
    EXPECT_TRUE (processor.hasSlotBaseline (1));
    EXPECT_FALSE (processor.isSlotDirty (1));
    const auto* amount = processor.getParameterTree().getParameter ("kolAmount");
    // Index 3 of the baseline holds kolAmount, taken from the applied live value, which makes the
    // slot clean.
    EXPECT_FLOAT_EQ (processor.getSlotBaseline (1)[3], amount->getValue());
}

TEST (CompareSlots, CopyingFromTheActiveSlotTakesTheLiveState)
{
    KolAudioProcessor processor;
    // Copying a slot onto itself succeeds.
    EXPECT_TRUE (processor.copySlot (0, 0));

    makeTwoDistinctSlots (processor);
    setPlainValue (processor, "kolFreq", 2500.0f);
    // Recomputes slot A's dirty mask at once, so the copy below sees A as dirty.
    processor.updateSlotDirtyMask (0);
    ASSERT_TRUE (processor.isSlotDirty (0));

    ASSERT_TRUE (processor.copySlot (0, 1));

    EXPECT_TRUE (processor.isSlotAActive());
    EXPECT_EQ (slotName (processor, 1), "User/A");
    EXPECT_TRUE (processor.isSlotDirty (1));
    // The copy takes A's name, its dirty state and its baseline along with the live values,
    // including the unsaved kolFreq of 2500 Hz.
    EXPECT_EQ (processor.getSlotBaseline (1), processor.getSlotBaseline (0));

    const auto viewB = viewSlot (processor, 1);
    EXPECT_DOUBLE_EQ (viewB.values.at ("kolFreq"), 2500.0);
    EXPECT_DOUBLE_EQ (viewB.values.at ("inputGain"), 3.0);
    // The slot view carries no bypassOn entry: bypass is never stored in a slot.
    EXPECT_EQ (viewB.values.count ("bypassOn"), 0u);
}

TEST (CompareSlots, CopyingIntoTheActiveSlotAppliesItAtOnce)
{
    KolAudioProcessor processor;
    makeTwoDistinctSlots (processor);

    // Because A is the target and is active, B's -6 dB input gain and name become live without any
    // switch.
    ASSERT_TRUE (processor.copySlot (1, 0));

    EXPECT_TRUE (processor.isSlotAActive());
    EXPECT_FLOAT_EQ (plainValue (processor, "inputGain"), -6.0f);
    EXPECT_EQ (slotName (processor, 0), "User/B");
}

TEST (CompareSlots, ResettingTheInactiveSlotLeavesTheLiveParametersAlone)
{
    KolAudioProcessor processor;
    makeTwoDistinctSlots (processor);
    // Marks B dirty with a one-entry baseline, so the reset has to clear the dirty flag and
    // replace the baseline.
    processor.setSlotInfo (1, "User/B", true, true, { 0.1f });

    ASSERT_TRUE (processor.resetSlotToDefaults (1));

    EXPECT_FLOAT_EQ (plainValue (processor, "inputGain"), 3.0f);
    EXPECT_EQ (slotName (processor, 1), "Factory/Default");
    EXPECT_FALSE (processor.isSlotDirty (1));
    EXPECT_TRUE (processor.hasSlotBaseline (1));

    const auto viewB = viewSlot (processor, 1);
    EXPECT_DOUBLE_EQ (viewB.values.at ("inputGain"), 0.0);
    EXPECT_DOUBLE_EQ (viewB.values.at ("kolDriveDb"), 18.0);
    EXPECT_DOUBLE_EQ (viewB.values.at ("lpfHz"), 20001.0);
    // The new baseline holds the normalised defaults; index 2 is kolDriveDb.
    EXPECT_FLOAT_EQ (viewB.baseline[2], processor.getParameterTree().getParameter ("kolDriveDb")->getDefaultValue());
}

// bypassOn 1 survives the reset; hpfHz goes from 300 Hz back to its default of 0.
TEST (CompareSlots, ResettingTheActiveSlotSetsEveryParameterButBypassToItsDefault)
{
    KolAudioProcessor processor;
    makeTwoDistinctSlots (processor);
    setPlainValue (processor, "bypassOn", 1.0f);
    setPlainValue (processor, "hpfHz", 300.0f);

    ASSERT_TRUE (processor.resetSlotToDefaults (0));

    EXPECT_FLOAT_EQ (plainValue (processor, "inputGain"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "hpfHz"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "bypassOn"), 1.0f);
    // The mask is recomputed against the baseline, which the reset made equal to the defaults, so
    // no bit stays set.
    processor.updateSlotDirtyMask (0);
    EXPECT_FALSE (processor.isSlotDirty (0));
    EXPECT_EQ (processor.getSlotDirtyMask (0), 0u);
}

TEST (CompareSlots, SlotInfoClampsAndNeedsABaselineToBeDirty)
{
    KolAudioProcessor processor;

    // Index 7 is clamped to slot 1 and the name is trimmed; the dirty flag is dropped because no
    // baseline comes with it.
    processor.setSlotInfo (7, "  User/X ", true, false, { 0.5f });
    EXPECT_EQ (slotName (processor, 1), "User/X");
    EXPECT_FALSE (processor.isSlotDirty (1));
    EXPECT_FALSE (processor.hasSlotBaseline (1));

    // Index -3 is clamped to slot 0 and an empty name becomes "Factory/Default"; with a baseline
    // the dirty flag holds.
    processor.setSlotInfo (-3, "", true, true, { 0.1f, 1.5f, -0.2f, 0.4f, 0.5f });
    EXPECT_EQ (slotName (processor, 0), "Factory/Default");
    EXPECT_TRUE (processor.isSlotDirty (0));

    // Baseline entries are clamped into 0..1: 1.5 becomes 1 and -0.2 becomes 0, while 0.4 and 0.5
    // stay as given.
    const auto baseline = processor.getSlotBaseline (0);
    EXPECT_FLOAT_EQ (baseline[0], 0.1f);
    EXPECT_FLOAT_EQ (baseline[1], 1.0f);
    EXPECT_FLOAT_EQ (baseline[2], 0.0f);
    EXPECT_FLOAT_EQ (baseline[4], 0.5f);

    // Entries past the five supplied are filled with zero.
    for (size_t i = 5; i < baseline.size(); ++i)
        EXPECT_EQ (baseline[i], 0.0f);
}

TEST (CompareSlots, StoringRefusesBlobsThatAreNotParameterTrees)
{
    KolAudioProcessor processor;
    makeTwoDistinctSlots (processor);
    const auto before = viewSlot (processor, 1);

    juce::XmlElement otherType ("SomethingElse");
    // An empty blob, twelve bytes of plain text, and a binary XML whose root is not a parameter
    // tree.
    const juce::MemoryBlock refused[] = { {}, juce::MemoryBlock ("abcdefghijkl", 12), toBinary (otherType) };

    for (const auto& blob : refused)
    {
        EXPECT_FALSE (processor.isValidSlotState (blob));
        EXPECT_FALSE (processor.storeSlotState (1, blob));
    }

    // Refused blobs must leave B exactly as it was.
    EXPECT_TRUE (viewSlot (processor, 1) == before);
}

TEST (CompareSlots, StoredBlobsAreCleanedOfSlotIndependentState)
{
    KolAudioProcessor processor;
    // A blob that carries the active-slot flag, a preset name and a bypass value, all of which
    // belong to the processor and not to one slot.
    const auto tree = juce::ValueTree::fromXml (*juce::parseXML (
        R"(<KOLParamsV1 isStateA="0" presetName="x"><PARAM id="bypassOn" value="1"/><PARAM id="inputGain" value="2"/></KOLParamsV1>)"));
    juce::MemoryBlock blob;
    ASSERT_TRUE (kol::state::treeToSlotBlob (tree, blob));

    ASSERT_TRUE (processor.storeSlotState (1, blob));

    juce::ValueTree stored;
    ASSERT_TRUE (processor.getSlotTree (1, stored));
    EXPECT_FALSE (stored.hasProperty ("isStateA"));
    EXPECT_FALSE (stored.hasProperty ("presetName"));
    // bypassOn is removed and only inputGain, with its value of 2, is kept.
    EXPECT_FALSE (stored.getChildWithProperty ("id", "bypassOn").isValid());
    EXPECT_DOUBLE_EQ ((double) stored.getChildWithProperty ("id", "inputGain").getProperty ("value"), 2.0);
}

TEST (CompareSlots, TheActiveSlotTreeFollowsTheLiveParameters)
{
    KolAudioProcessor processor;
    setPlainValue (processor, "msDelayForPhase", 2.5f);

    // Starts valid so that the failed read of the empty slot B below visibly resets it to an
    // invalid tree.
    juce::ValueTree tree ("placeholder");
    ASSERT_TRUE (processor.getSlotTree (0, tree));
    EXPECT_NEAR ((double) tree.getChildWithProperty ("id", "msDelayForPhase").getProperty ("value"), 2.5, 1e-6);
    // The tree of the active slot is built from the live parameters and stamped with
    // filterOffSentinelsVersion 1.
    EXPECT_EQ ((int) tree.getProperty ("filterOffSentinelsVersion"), 1);

    EXPECT_FALSE (processor.getSlotTree (1, tree)); // B is still empty
    EXPECT_FALSE (tree.isValid());
}

TEST (CompareSlots, ApplyingALegacyBlobMigratesItsFilterValues)
{
    KolAudioProcessor processor;
    // With no filterOffSentinelsVersion attribute the blob counts as legacy, and its filter values
    // are migrated when it is applied.
    const auto tree = juce::ValueTree::fromXml (*juce::parseXML (
        R"(<KOLParamsV1><PARAM id="hpfHz" value="10"/><PARAM id="lpfHz" value="20000"/></KOLParamsV1>)"));
    juce::MemoryBlock blob;
    ASSERT_TRUE (kol::state::treeToSlotBlob (tree, blob));
    setPlainValue (processor, "hpfHz", 500.0f);

    ASSERT_TRUE (processor.applySlotState (blob));

    // The legacy 10 Hz becomes 0 and 20000 Hz becomes 20001, and the earlier live 500 Hz is
    // overwritten.
    EXPECT_FLOAT_EQ (plainValue (processor, "hpfHz"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "lpfHz"), 20001.0f);
}
