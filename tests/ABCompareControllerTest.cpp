// The editor's A/B compare controls against the real processor and an editor stand-in: slot views,
// switches, the copy to the other slot, and the slot menu with its call-out.

#include "editor/FakeCompareHost.h"
#include "editor/MurStateMenu.h"
#include "editor/SlotClipboard.h"

#include "support/StateTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kol::test;
using kol::editor::ABCompareController;

namespace
{
// A processor prepared for audio (both slots seeded) with distinct slots: A "User/A" active.
struct CompareRig
{
    // The order matters: the slots are made distinct before initialise reads them, and
    // clearRecords comes last so each test counts only its own host events, which the exact counts
    // later rely on.
    CompareRig()
    {
        processor.prepareToPlay (48000.0, 256);
        makeTwoDistinctSlots (processor);
        host.compare().initialise();
        host.clearRecords();
    }

    ABCompareController& compare() { return host.compare(); }

    // Shows the slot's menu and returns the MurStateMenu that is the call-out's first child.
    MurStateMenu& openMenu (int slot)
    {
        compare().showSlotMenu (slot);
        auto* box = compare().getSlotMenuCallout();
        jassert (box != nullptr);
        auto* menu = dynamic_cast<MurStateMenu*> (box->getChildComponent (0));
        jassert (menu != nullptr);
        return *menu;
    }

    KolAudioProcessor processor;
    // Declared after the processor, so the host is built after it and destroyed before it.
    FakeCompareHost host { processor };
};

bool isSelected (FakeCompareHost& host, int slot)
{
    return host.getSlotButton (slot).isSelected();
}
} // namespace

TEST (ABCompareController, InitialiseShowsTheProcessorsActiveSlotAndItsPreset)
{
    KolAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    makeTwoDistinctSlots (processor);
    // Switching before the host exists makes initialise take slot B from the processor.
    processor.switchToSlotB();
    FakeCompareHost host (processor);

    host.compare().initialise();

    EXPECT_EQ (host.compare().getActiveSlot(), 1);
    EXPECT_FALSE (isSelected (host, 0));
    EXPECT_TRUE (isSelected (host, 1));
    EXPECT_EQ (host.compare().getSlotView (0).presetName, "User/A");
    EXPECT_EQ (host.compare().getSlotView (1).presetName, "User/B");
    EXPECT_TRUE (processor.hasSlotBaseline (1));
    EXPECT_GT (host.presetDisplayUpdates, 0);
}

TEST (ABCompareController, SwitchesSelectTheSlotTheProcessorMadeActive)
{
    CompareRig rig;

    rig.compare().switchToSlot (1);
    EXPECT_FALSE (rig.processor.isSlotAActive());
    EXPECT_EQ (rig.compare().getActiveSlot(), 1);
    EXPECT_TRUE (isSelected (rig.host, 1));
    EXPECT_FALSE (isSelected (rig.host, 0));
    // kolDriveDb at 30 shows the processor now runs slot B's state.
    EXPECT_FLOAT_EQ (plainValue (rig.processor, "kolDriveDb"), 30.0f);
    EXPECT_TRUE (rig.processor.hasSlotBaseline (1)) << "a slot switched to without a baseline gets one";
    EXPECT_EQ (rig.compare().getSlotView (1).presetName, "User/B");
    EXPECT_GT (rig.host.presetDisplayUpdates, 0);

    rig.compare().switchToOtherSlot();
    EXPECT_TRUE (rig.processor.isSlotAActive());
    EXPECT_EQ (rig.compare().getActiveSlot(), 0);
    EXPECT_TRUE (isSelected (rig.host, 0));
    EXPECT_FALSE (isSelected (rig.host, 1));
}

TEST (ABCompareController, RefusedSwitchKeepsTheButtonsOnTheActiveSlot)
{
    // Before any audio preparation slot B holds nothing, so the processor stays on A.
    KolAudioProcessor processor;
    FakeCompareHost host (processor);
    host.compare().initialise();

    host.compare().switchToSlot (1);

    EXPECT_TRUE (processor.isSlotAActive());
    EXPECT_EQ (host.compare().getActiveSlot(), 0);
    EXPECT_TRUE (isSelected (host, 0));
    EXPECT_FALSE (isSelected (host, 1));
}

TEST (ABCompareController, CopyToTheOtherSlotTakesTheLiveStateAndFlashesTheOtherButton)
{
    CompareRig rig;
    // The live change made after setup; the copy has to take it, not A's stored values.
    setPlainValue (rig.processor, "outputGain", -4.0f);

    rig.compare().copyActiveSlotToOther();

    // Only the other button, slot 1, flashes, and only once.
    EXPECT_EQ (rig.host.slotFlashes, std::vector<int> { 1 });
    EXPECT_EQ (viewSlot (rig.processor, 1).values, viewSlot (rig.processor, 0).values);
    EXPECT_DOUBLE_EQ (viewSlot (rig.processor, 1).values.at ("outputGain"), -4.0);
    EXPECT_EQ (rig.compare().getSlotView (1).presetName, "User/A");
    EXPECT_TRUE (rig.processor.isSlotAActive());
}

TEST (ABCompareController, ProcessorChangesReachTheViewsAndTheButtons)
{
    // A host restore with B active while the editor is open.
    CompareRig rig;
    // A second processor builds the state to restore: B active, kolDriveDb 33, and B marked dirty.
    KolAudioProcessor other;
    other.prepareToPlay (48000.0, 256);
    makeTwoDistinctSlots (other);
    other.switchToSlotB();
    setPlainValue (other, "kolDriveDb", 33.0f);
    other.updateSlotDirtyMask (1);
    ASSERT_TRUE (other.isSlotDirty (1));

    restoreState (rig.processor, saveState (other));
    // The controller sees the restore only when applyProcessorSlotChanges is called.
    rig.compare().applyProcessorSlotChanges();

    EXPECT_EQ (rig.compare().getActiveSlot(), 1);
    EXPECT_TRUE (isSelected (rig.host, 1));
    EXPECT_FALSE (isSelected (rig.host, 0));
    EXPECT_EQ (rig.compare().getSlotView (1).presetName, "User/B");
    EXPECT_TRUE (rig.compare().getSlotView (1).dirty);
    EXPECT_GT (rig.host.presetDisplayUpdates, 0);
}

TEST (ABCompareController, DirtyMarkOfTheActiveSlotFollowsTheProcessor)
{
    CompareRig rig;
    ASSERT_FALSE (rig.compare().getSlotView (0).dirty);

    setPlainValue (rig.processor, "kolAmount", 0.9f);
    // The first sync turns the mark on and refreshes the display once; the second finds no change,
    // so the count stays 1.
    rig.compare().syncActiveSlotDirty();
    EXPECT_TRUE (rig.compare().getSlotView (0).dirty);
    EXPECT_EQ (rig.host.presetDisplayUpdates, 1);

    rig.compare().syncActiveSlotDirty();
    EXPECT_EQ (rig.host.presetDisplayUpdates, 1) << "no refresh without a change";

    // Recapturing takes the current values as the new baseline, which clears the mark in the view
    // and in the processor.
    rig.compare().recaptureSlotBaseline (0);
    EXPECT_FALSE (rig.compare().getSlotView (0).dirty);
    EXPECT_FALSE (rig.processor.isSlotDirty (0));
}

TEST (ABCompareController, PresetLoadNamesTheActiveSlotInViewAndProcessor)
{
    CompareRig rig;
    rig.compare().switchToSlot (1);

    // The padded name is stored trimmed, in both view and processor, and only for the active slot
    // 1; slot 0 keeps "User/A".
    rig.compare().setActiveSlotPresetName ("  Factory/Kick Click ");
    rig.compare().recaptureSlotBaseline (1);

    EXPECT_EQ (rig.compare().getSlotView (1).presetName, "Factory/Kick Click");
    EXPECT_EQ (slotName (rig.processor, 1), "Factory/Kick Click");
    EXPECT_EQ (slotName (rig.processor, 0), "User/A");
}

// The tree: ROOT (onRoot 7) holds A (onRoot 8), which holds B (depthFirst 1.5), then C (depthFirst
// 2.5 and the text cases).
TEST (ABCompareController, FindParamValueReadsPropertiesDepthFirst)
{
    juce::ValueTree tree ("ROOT");
    juce::ValueTree first ("A"), nested ("B"), second ("C");
    first.appendChild (nested, nullptr);
    tree.appendChild (first, nullptr);
    tree.appendChild (second, nullptr);
    nested.setProperty ("depthFirst", 1.5, nullptr);
    second.setProperty ("depthFirst", 2.5, nullptr);
    tree.setProperty ("onRoot", 7, nullptr);
    first.setProperty ("onRoot", 8, nullptr);
    second.setProperty ("text", " 3.25 ", nullptr);
    second.setProperty ("blank", "  ", nullptr);
    second.setProperty ("huge", 1.0e300, nullptr);
    second.setProperty ("words", "loud", nullptr);

    struct Case
    {
        const char* id;
        bool found;
        float value;
    };

    // ROOT's 7 beats A's 8; B's 1.5, inside A, is found before sibling C's 2.5; " 3.25 " parses;
    // "loud" counts as found with 0; blank text, 1e300 (beyond float range), a missing id and an
    // empty id count as not found.
    const Case cases[] { { "onRoot", true, 7.0f },  { "depthFirst", true, 1.5f }, { "text", true, 3.25f },
                         { "words", true, 0.0f },   { "blank", false, 0.0f },     { "huge", false, 0.0f },
                         { "missing", false, 0.0f }, { "", false, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Starting at −1 makes every found case prove the value was written.
        float value = -1.0f;
        EXPECT_EQ (kol::editor::findParamValue (tree, c.id, value), c.found);

        if (c.found)
        {
            EXPECT_FLOAT_EQ (value, c.value);
        }
    }

    // Parameter trees keep values in PARAM children's "value", so identifiers are never found.
    KolAudioProcessor processor;
    float value = 0.0f;
    EXPECT_FALSE (kol::editor::findParamValue (processor.getParameterTree().copyState(), "inputGain", value));
}

//==============================================================================
TEST (ABCompareController, SlotMenuOpensInACallOutOverTheSlotButton)
{
    CompareRig rig;
    // The clipboard is a process-wide singleton, so it is emptied here to make paste disabled
    // whatever ran before.
    SlotClipboard::get().store ({});

    for (const int slot : { 0, 1 })
    {
        SCOPED_TRACE (slot);
        // Cleared per slot so the counts of 1 below belong to this one opening.
        rig.host.clearRecords();
        auto& menu = rig.openMenu (slot);
        auto* box = rig.compare().getSlotMenuCallout();

        EXPECT_EQ (menu.getRow (0).getButtonText(), slot == 0 ? "Copy A to B" : "Copy B to A");
        EXPECT_FALSE (menu.getRow (2).isEnabled()) << "nothing to paste";
        EXPECT_EQ (menu.getBounds().getWidth(), 160);
        EXPECT_EQ (menu.getBounds().getHeight(), 128);
        EXPECT_EQ (box->getParentComponent(), &rig.host.editor);
        EXPECT_TRUE (box->isCurrentlyModal());
        EXPECT_NE (dynamic_cast<orlenk::ui::TransparentCalloutLookAndFeel*> (&box->getLookAndFeel()), nullptr);
        EXPECT_EQ (box->getLookAndFeel().getCallOutBoxBorderSize (*box), 0);
        // Just after opening the box is still faint.
        EXPECT_LT (box->getAlpha(), 0.5f) << "it fades in";
        // Opening the slot menu closes the preset menu once and restacks the editor's children
        // once.
        EXPECT_EQ (rig.host.presetMenuCloses, 1);
        EXPECT_EQ (rig.host.restacks, 1);

        // Placed against the button's area lifted by 12 pixels, horizontally centred on the button.
        const auto& button = rig.host.getSlotButton (slot);
        // The expected centre is the button's centre clamped to [w/2, 512 − w/2], which keeps the
        // whole box between x 0 and 512; a 200-wide box over a button centred at 40 gives max(100,
        // min(412, 40)) = 100.
        EXPECT_EQ (box->getBounds().getCentreX(), juce::jlimit (box->getWidth() / 2, 512 - box->getWidth() / 2, button.getBounds().getCentreX()));
    }
}

TEST (ABCompareController, PasteIsEnabledOnceAnyInstanceCopiedASlot)
{
    CompareRig rig;
    SlotClipboard::get().store ({});
    EXPECT_FALSE (rig.openMenu (0).getRow (2).isEnabled());

    // A second processor and editor share the clipboard singleton with the first rig.
    KolAudioProcessor other;
    FakeCompareHost otherEditor (other);
    otherEditor.compare().initialise();
    // An immediately invoked lambda yields the second editor's menu as a reference.
    auto& otherMenu = [&]() -> MurStateMenu& {
        otherEditor.compare().showSlotMenu (0);
        return *dynamic_cast<MurStateMenu*> (otherEditor.compare().getSlotMenuCallout()->getChildComponent (0));
    }();
    // Row 1 copies slot 0 into the clipboard and flashes slot 0 in that editor.
    otherMenu.getRow (1).onClick();
    EXPECT_EQ (otherEditor.slotFlashes, std::vector<int> { 0 });

    // The first rig's menu opened after the copy shows paste enabled, so the row reads the
    // clipboard when the menu opens.
    EXPECT_TRUE (rig.openMenu (1).getRow (2).isEnabled());
}

TEST (ABCompareController, MenuRowsActThenCloseTheMenu)
{
    struct Case
    {
        const char* what;
        int menuSlot;
        int row;
        std::vector<int> slotFlashes;
        float buttonFlashAlpha;
    };

    // Copy rows flash a slot (copy B to A flashes A; copying A's state flashes A) and no button;
    // paste and reset flash the menu's own slot button at alphas 0.35 and 0.3.
    const Case cases[] { { "copy B to A", 1, 0, { 0 }, 0.0f },
                         { "copy state of A", 0, 1, { 0 }, 0.0f },
                         { "paste state into B", 1, 2, {}, 0.35f },
                         { "reset A", 0, 3, {}, 0.3f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CompareRig rig;
        SlotClipboard::get().store ({});
        // Slot 0 goes to the clipboard so the paste row has something to paste.
        ASSERT_TRUE (rig.compare().copySlotToClipboard (0));
        // Bypass turned on here; the check at the end shows no row turns it off.
        setPlainValue (rig.processor, "bypassOn", 1.0f);

        auto& menu = rig.openMenu (c.menuSlot);
        // A SafePointer tells whether the box still exists after the row closes the menu.
        juce::Component::SafePointer<juce::CallOutBox> box (rig.compare().getSlotMenuCallout());
        menu.getRow (c.row).onClick();

        EXPECT_EQ (rig.host.slotFlashes, c.slotFlashes);

        if (c.buttonFlashAlpha > 0.0f)
        {
            ASSERT_EQ (rig.host.flashes.size(), 1u);
            EXPECT_EQ (rig.host.flashes[0].button, &rig.host.getSlotButton (c.menuSlot));
            EXPECT_FLOAT_EQ (rig.host.flashes[0].alpha, c.buttonFlashAlpha);
        }
        else
        {
            EXPECT_TRUE (rig.host.flashes.empty());
        }

        // The controller forgets the box at once, while the box itself stays alive, hidden, for
        // its fade.
        EXPECT_EQ (rig.compare().getSlotMenuCallout(), nullptr);
        ASSERT_NE (box, nullptr) << "fading out";
        EXPECT_FALSE (box->isVisible());
        EXPECT_FLOAT_EQ (plainValue (rig.processor, "bypassOn"), 1.0f);
    }
}

TEST (ABCompareController, MenuCopyToTheOtherSlotTakesTheLiveStateOfTheActiveSlot)
{
    CompareRig rig;
    rig.compare().switchToSlot (1);
    setPlainValue (rig.processor, "globalMix", 40.0f);

    // Row 0 of B's menu copies B, with the live globalMix of 40, into A.
    rig.openMenu (1).getRow (0).onClick();

    EXPECT_EQ (viewSlot (rig.processor, 0).values, viewSlot (rig.processor, 1).values);
    EXPECT_DOUBLE_EQ (viewSlot (rig.processor, 0).values.at ("globalMix"), 40.0);
    EXPECT_EQ (rig.compare().getSlotView (0).presetName, "User/B");
}

TEST (ABCompareController, MenuResetOfTheActiveSlotGivesDefaultsButKeepsTheBypass)
{
    CompareRig rig;
    setPlainValue (rig.processor, "bypassOn", 1.0f);
    setPlainValue (rig.processor, "kolAmount", 0.9f);
    // Slot 0 is marked dirty first, so the reset has to clear that mark.
    rig.processor.updateSlotDirtyMask (0);

    rig.openMenu (0).getRow (3).onClick();
    // The processor's pending async update is run directly before the dirty state is synced.
    rig.processor.handleAsyncUpdate();
    rig.compare().syncActiveSlotDirty();

    auto* gain = rig.processor.getParameterTree().getParameter ("inputGain");
    EXPECT_FLOAT_EQ (gain->getValue(), gain->getDefaultValue());
    EXPECT_FLOAT_EQ (plainValue (rig.processor, "kolAmount"), 0.5f);
    EXPECT_FLOAT_EQ (plainValue (rig.processor, "bypassOn"), 1.0f);
    EXPECT_EQ (slotName (rig.processor, 0), "Factory/Default");
    EXPECT_EQ (rig.compare().getSlotView (0).presetName, "Factory/Default");
    EXPECT_FALSE (rig.compare().getSlotView (0).dirty);
}

TEST (ABCompareController, RefusedPasteShowsNoFlashAndStillCloses)
{
    CompareRig rig;
    SlotClipboard::Contents junk;
    // Four bytes that are not a valid state: the clipboard is not empty, yet paste stays disabled.
    junk.stateBlob = juce::MemoryBlock ("junk", 4);
    SlotClipboard::get().store (junk);
    const auto before = viewSlot (rig.processor, 1);

    auto& menu = rig.openMenu (1);
    EXPECT_FALSE (menu.getRow (2).isEnabled());
    // onClick runs the row despite its disabled state; nothing changes, nothing flashes, and the
    // menu still closes.
    menu.getRow (2).onClick();

    EXPECT_TRUE (rig.host.flashes.empty());
    EXPECT_EQ (viewSlot (rig.processor, 1), before);
    EXPECT_EQ (rig.compare().getSlotMenuCallout(), nullptr);
}

TEST (ABCompareController, ReopeningFadesTheOldMenuOutAndDeletesItLater)
{
    CompareRig rig;
    rig.openMenu (0);
    juce::Component::SafePointer<juce::CallOutBox> first (rig.compare().getSlotMenuCallout());

    rig.openMenu (1);
    auto* second = rig.compare().getSlotMenuCallout();

    ASSERT_NE (first, nullptr);
    EXPECT_NE (first.getComponent(), second);
    EXPECT_FALSE (first->isVisible());
    bool clicks = true, childClicks = true;
    first->getInterceptsMouseClicks (clicks, childClicks);
    // The fading box no longer takes clicks, on itself or its children.
    EXPECT_FALSE (clicks || childClicks) << "a fading menu takes no clicks";

    // After a short pump the old box is still fading; after a long one it has been deleted.
    pumpMessages (20);
    EXPECT_NE (first, nullptr) << "still fading";

    pumpMessages (400);
    EXPECT_EQ (first, nullptr);
}

TEST (ABCompareController, ClosingEditorDismissesTheMenuAtOnce)
{
    // Held in a unique_ptr so the rig can be destroyed in the middle of the test.
    auto rig = std::make_unique<CompareRig>();
    rig->openMenu (0);
    juce::Component::SafePointer<juce::CallOutBox> box (rig->compare().getSlotMenuCallout());
    const auto deletedBefore = rig->host.calloutsDeleted;

    // With the host closing, closeSlotMenu dismisses without a fade and without the deletion being
    // counted, and showSlotMenu opens nothing.
    rig->host.closing = true;
    rig->compare().closeSlotMenu();

    EXPECT_EQ (rig->compare().getSlotMenuCallout(), nullptr);
    EXPECT_EQ (rig->host.calloutsDeleted, deletedBefore) << "no longer listened to";
    rig->compare().showSlotMenu (1);
    EXPECT_EQ (rig->compare().getSlotMenuCallout(), nullptr) << "no menu opens while closing";

    // The box goes away once the rig is destroyed and the messages are pumped.
    rig.reset();
    pumpMessages (20);
    EXPECT_EQ (box, nullptr);
}

TEST (ABCompareController, CloseFromAnotherThreadIsPostedToTheMessageThread)
{
    CompareRig rig;
    rig.openMenu (0);

    // A close from another thread is not done at once; it runs on the message thread during the
    // pump.
    std::thread ([&rig] { rig.compare().closeSlotMenu(); }).join();
    EXPECT_NE (rig.compare().getSlotMenuCallout(), nullptr);

    pumpMessages (20);
    EXPECT_EQ (rig.compare().getSlotMenuCallout(), nullptr);
}

TEST (ABCompareController, MenuOpenedUnderADialogStaysBelowIt)
{
    CompareRig rig;
    juce::Component dialog;
    // The dialog marked as the top overlay must stay in front: its child index has to be higher
    // than the menu's.
    rig.host.editor.addAndMakeVisible (dialog);
    rig.host.topOverlay = &dialog;

    rig.openMenu (0);

    auto& editor = rig.host.editor;
    EXPECT_GT (editor.getIndexOfChildComponent (&dialog), editor.getIndexOfChildComponent (rig.compare().getSlotMenuCallout()));
    // Reset before the local dialog goes out of scope, so the host no longer points at it.
    rig.host.topOverlay = nullptr;
    editor.removeChildComponent (&dialog);
}
