// The process-wide slot clipboard: what a copy takes, what a paste accepts, and its sharing
// between plug-in instances and threads.

#include "editor/SlotClipboard.h"
#include "editor/FakeSlotMenuHost.h"
#include "state/ParameterTree.h"

#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace kol::test;

namespace
{
// A processor whose slot A is named "User/A", carries a baseline and is dirty (inputGain moved
// after the baseline); slot B is "User/B". A is active.
void makeDirtyNamedSlotA (KolAudioProcessor& processor)
{
    makeTwoDistinctSlots (processor);
    setPlainValue (processor, "inputGain", 9.0f);
    processor.updateSlotDirtyMask (0);
    ASSERT_TRUE (processor.isSlotDirty (0));
}

SlotClipboard::Contents contentsWithBlob (juce::MemoryBlock blob)
{
    SlotClipboard::Contents contents;
    contents.stateBlob = std::move (blob);
    contents.presetName = "User/Odd";
    return contents;
}
} // namespace

TEST (SlotClipboard, CopyTakesTheProcessorsOwnSlotData)
{
    KolAudioProcessor processor;
    FakeSlotMenuHost host (processor);
    makeDirtyNamedSlotA (processor);

    // The editor's view learns of a rename only through a later change message.
    processor.setSlotPresetName (0, "  User/Renamed  ");

    ASSERT_TRUE (host.menu().copySlotToClipboard (0));
    const auto contents = SlotClipboard::get().load();
    const auto baseline = processor.getSlotBaseline (0);

    EXPECT_EQ (contents.presetName, "User/Renamed");
    EXPECT_TRUE (contents.dirty);
    EXPECT_TRUE (contents.hasBaseline);
    EXPECT_EQ (contents.baseline, std::vector<float> (baseline.begin(), baseline.end()));

    // The active slot's blob is the live state, not its stale stored blob.
    const auto tree = kol::state::slotBlobToTree (contents.stateBlob);
    EXPECT_DOUBLE_EQ (paramValues (tree).at ("inputGain"), 9.0);
}

TEST (SlotClipboard, PasteInAnotherInstanceGivesTheTargetSlotStateNameDirtyMarkAndBaseline)
{
    KolAudioProcessor source, target;
    FakeSlotMenuHost sourceEditor (source), targetEditor (target);
    makeDirtyNamedSlotA (source);
    setPlainValue (target, "bypassOn", 1.0f);

    ASSERT_TRUE (sourceEditor.menu().copySlotToClipboard (0));
    const auto copied = viewSlot (source, 0);

    // Into the inactive slot: stored, the live state untouched.
    const auto liveBefore = viewSlot (target, 0);
    ASSERT_TRUE (targetEditor.menu().pasteSlotFromClipboard (1));
    EXPECT_EQ (targetEditor.refreshedSlots, std::vector<int> { 1 });
    EXPECT_EQ (viewSlot (target, 1), copied);
    EXPECT_EQ (viewSlot (target, 0), liveBefore);

    // Into the active slot: the sound changes at once, except the bypass.
    ASSERT_TRUE (targetEditor.menu().pasteSlotFromClipboard (0));
    target.handleAsyncUpdate();
    EXPECT_EQ (viewSlot (target, 0), copied);
    EXPECT_FLOAT_EQ (plainValue (target, "inputGain"), 9.0f);
    EXPECT_FLOAT_EQ (plainValue (target, "bypassOn"), 1.0f);
}

TEST (SlotClipboard, PasteRefusesAnythingButAParameterTreeOfThisPlugIn)
{
    KolAudioProcessor processor;
    FakeSlotMenuHost host (processor);
    makeTwoDistinctSlots (processor);

    juce::MemoryBlock valid;
    ASSERT_TRUE (processor.getSlotState (1, valid));
    const auto validTree = kol::state::slotBlobToTree (valid);

    auto retyped = [&validTree] (const char* type)
    {
        juce::ValueTree tree (type);
        tree.copyPropertiesAndChildrenFrom (validTree, nullptr);
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), blob);
        return blob;
    };

    juce::MemoryBlock oversized (kol::state::maxSlotBlobBytes + 1, true);
    oversized.copyFrom (valid.getData(), 0, valid.getSize());

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
    };

    const Case cases[] { { "empty", {} },
                         { "not binary XML", juce::MemoryBlock ("garbage bytes", 13) },
                         { "over 1,048,576 bytes", oversized },
                         { "another letter case of the type", retyped ("kolparamsv1") },
                         { "the host state document's type", retyped ("KOLStateV1") } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SlotClipboard::get().store (contentsWithBlob (c.blob));
        const auto before = viewSlot (processor, 1);

        EXPECT_FALSE (host.menu().canPasteFromClipboard());
        EXPECT_FALSE (host.menu().pasteSlotFromClipboard (1));
        EXPECT_EQ (viewSlot (processor, 1), before);
    }

    SlotClipboard::get().store (contentsWithBlob (retyped ("KOLParamsV1")));
    EXPECT_TRUE (host.menu().canPasteFromClipboard());
}

TEST (SlotClipboard, PastedBlankNameAndMissingBaselineBecomeADefaultCleanSlot)
{
    KolAudioProcessor processor;
    FakeSlotMenuHost host (processor);
    makeTwoDistinctSlots (processor);

    auto contents = SlotClipboard::Contents {};
    ASSERT_TRUE (processor.getSlotState (0, contents.stateBlob));
    contents.presetName = "   ";
    contents.dirty = true;
    contents.hasBaseline = false;
    SlotClipboard::get().store (contents);

    ASSERT_TRUE (host.menu().pasteSlotFromClipboard (1));
    EXPECT_EQ (slotName (processor, 1), "Factory/Default");
    EXPECT_FALSE (processor.isSlotDirty (1));
    EXPECT_FALSE (processor.hasSlotBaseline (1));
}

TEST (SlotClipboard, ConcurrentCopiesAndPastesNeverMixTwoCopies)
{
    // Each store's blob starts with the byte that is also its name and its baseline; a load must
    // never return fields of two different stores.
    auto marked = [] (char marker, size_t blobSize)
    {
        SlotClipboard::Contents contents;
        contents.stateBlob = juce::MemoryBlock (blobSize, true);
        static_cast<char*> (contents.stateBlob.getData())[0] = marker;
        contents.presetName = juce::String::charToString (marker);
        contents.baseline.assign (13, (float) marker);
        return contents;
    };

    std::atomic<bool> stop { false };
    std::atomic<int> mixed { 0 }, stores { 0 }, loads { 0 };

    auto writer = [&] (char marker, size_t blobSize)
    {
        const auto contents = marked (marker, blobSize);

        for (; ! stop.load(); ++stores)
            SlotClipboard::get().store (contents);
    };

    auto reader = [&]
    {
        while (! stop.load())
        {
            const auto contents = SlotClipboard::get().load();
            ++loads;
            const auto marker = static_cast<const char*> (contents.stateBlob.getData())[0];

            if (contents.presetName != juce::String::charToString (marker) || contents.baseline.size() != 13
                || contents.baseline.front() != (float) marker)
                ++mixed;
        }
    };

    SlotClipboard::get().store (marked ('x', 1));
    std::thread w1 (writer, 'a', 4096), w2 (writer, 'b', 16), r1 (reader), r2 (reader);
    // Until each side has had many turns against the other.
    while (stores.load() < 2000 || loads.load() < 2000)
        std::this_thread::yield();

    stop = true;

    for (auto* thread : { &w1, &w2, &r1, &r2 })
        thread->join();

    EXPECT_EQ (mixed.load(), 0);
}
