// The compare-slot menu against the real processor and an editor stand-in: its call-out, its rows'
// actions and flashes, and how it closes.

#include "editor/FakeSlotMenuHost.h"
#include "editor/MurStateMenu.h"
#include "editor/SlotClipboard.h"

#include "support/StateTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kol::test;
using kol::editor::SlotMenuController;

namespace
{
// A processor prepared for audio (both slots hold a state) with distinct slots: A "User/A" active.
struct MenuRig
{
    MenuRig()
    {
        processor.prepareToPlay (48000.0, 256);
        makeTwoDistinctSlots (processor);
    }

    SlotMenuController& menu() { return host.menu(); }
    juce::CallOutBox* callout() { return host.callout.getComponent(); }

    // Opens a slot's menu through the controller and returns the MurStateMenu that the call-out
    // holds as its first child. A later open replaces that call-out, after which the returned
    // reference belongs to a box that is fading out and will be deleted.
    MurStateMenu& open (int slot)
    {
        menu().showSlotMenu (slot);
        jassert (callout() != nullptr);
        auto* content = dynamic_cast<MurStateMenu*> (callout()->getChildComponent (0));
        jassert (content != nullptr);
        return *content;
    }

    KolAudioProcessor processor;
    FakeSlotMenuHost host { processor };
};
} // namespace

TEST (SlotMenuController, OpensInAFadingCallOutUnderTheSlotButton)
{
    MenuRig rig;
    // Storing empty contents leaves nothing valid to paste, so row 2 must come up disabled for
    // both slots.
    SlotClipboard::get().store ({});

    for (const int slot : { 0, 1 })
    {
        SCOPED_TRACE (slot);
        // Records are cleared for each slot, so the single preset-menu close and the single
        // restack counted below belong to this opening alone.
        rig.host.clearRecords();
        auto& menu = rig.open (slot);
        auto* box = rig.callout();

        EXPECT_EQ (menu.getRow (0).getButtonText(), slot == 0 ? "Copy A to B" : "Copy B to A");
        EXPECT_FALSE (menu.getRow (2).isEnabled()) << "nothing to paste";
        EXPECT_EQ (box->getParentComponent(), &rig.host.editor);
        EXPECT_TRUE (box->isCurrentlyModal());
        EXPECT_NE (dynamic_cast<orlenk::ui::TransparentCalloutLookAndFeel*> (&box->getLookAndFeel()), nullptr);
        // Read straight after opening, while the box is still early in its fade-in.
        EXPECT_LT (box->getAlpha(), 0.5f) << "it fades in";
        EXPECT_EQ (rig.host.presetMenuCloses, 1);
        EXPECT_EQ (rig.host.restacks, 1);

        // 160 x 128, just below the button, under its middle and inside the editor.
        const auto& button = rig.host.getSlotButton (slot);
        // The menu's bounds are mapped into editor coordinates so they can be compared with the
        // slot button's bounds there.
        const auto area = rig.host.editor.getLocalArea (&menu, menu.getLocalBounds());
        EXPECT_EQ (area.getWidth(), 160);
        EXPECT_EQ (area.getHeight(), 128);
        EXPECT_TRUE (area.getX() < button.getBounds().getCentreX() && button.getBounds().getCentreX() < area.getRight());
        EXPECT_LE (area.getRight(), 512);
        // The menu's top must sit no higher than the button's bottom and at most 8 pixels below
        // it.
        EXPECT_GE (area.getY(), button.getBottom());
        EXPECT_LE (area.getY(), button.getBottom() + 8);
    }
}

TEST (SlotMenuController, PasteIsEnabledOnceAnyInstanceCopiedASlot)
{
    MenuRig rig;
    SlotClipboard::get().store ({});
    EXPECT_FALSE (rig.open (0).getRow (2).isEnabled());

    MenuRig other;
    // A second rig acts as another plug-in instance; its row 1 copies slot B into the clipboard
    // that all instances share and flashes that slot.
    other.open (1).getRow (1).onClick();
    EXPECT_EQ (other.host.slotFlashes, std::vector<int> { 1 });

    // Reopening the first rig's menu reads the clipboard again, so its paste row is now enabled
    // even though this instance copied nothing.
    EXPECT_TRUE (rig.open (1).getRow (2).isEnabled());
}

TEST (SlotMenuController, RowsActFlashAndCloseTheMenu)
{
    struct Case
    {
        const char* what;
        int slot;
        int row;
        std::vector<int> slotFlashes;
        float buttonFlashAlpha;
        std::vector<int> refreshedSlots;
    };

    // The rows are: copy to the other slot, copy to clipboard, paste, reset. The copy rows flash a
    // slot (the target for B to A, the source for copying A) and no button. Paste and reset flash
    // the opened slot's button at the listed alpha.
    const Case cases[] { { "copy B to A", 1, 0, { 0 }, 0.0f, { 0 } },
                         { "copy state of A", 0, 1, { 0 }, 0.0f, {} },
                         { "paste state into B", 1, 2, {}, 0.35f, { 1 } },
                         { "reset A", 0, 3, {}, 0.3f, { 0 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MenuRig rig;
        // Copying slot A first gives the paste case valid contents; the bypass is then turned on
        // so that every case can check it survives.
        ASSERT_TRUE (rig.menu().copySlotToClipboard (0));
        setPlainValue (rig.processor, "bypassOn", 1.0f);

        auto& menu = rig.open (c.slot);
        // The SafePointer shows whether the closed call-out still exists while it fades, and
        // becomes null rather than dangling once the box is deleted.
        juce::Component::SafePointer<juce::CallOutBox> box (rig.callout());
        // Cleared after opening, so only the clicked row's flashes and refreshes are recorded.
        rig.host.clearRecords();
        menu.getRow (c.row).onClick();

        EXPECT_EQ (rig.host.slotFlashes, c.slotFlashes);
        EXPECT_EQ (rig.host.refreshedSlots, c.refreshedSlots);

        if (c.buttonFlashAlpha > 0.0f)
        {
            ASSERT_EQ (rig.host.flashes.size(), 1u);
            EXPECT_EQ (rig.host.flashes[0].button, &rig.host.getSlotButton (c.slot));
            EXPECT_FLOAT_EQ (rig.host.flashes[0].alpha, c.buttonFlashAlpha);
        }
        else
        {
            EXPECT_TRUE (rig.host.flashes.empty());
        }

        // The controller forgets the call-out at once, but the box stays alive and hidden while
        // its fade-out runs.
        EXPECT_EQ (rig.callout(), nullptr);
        ASSERT_NE (box, nullptr) << "fading out";
        EXPECT_FALSE (box->isVisible());
        EXPECT_FLOAT_EQ (plainValue (rig.processor, "bypassOn"), 1.0f);
    }
}

TEST (SlotMenuController, CopyToTheOtherSlotTakesTheLiveStateNameAndMarks)
{
    MenuRig rig;
    // Slot B is made active, edited and marked dirty, so the copy has a live value, a name and a
    // dirty mark to carry.
    rig.processor.switchToSlotB();
    setPlainValue (rig.processor, "globalMix", 40.0f);
    rig.processor.updateSlotDirtyMask (1);

    rig.open (1).getRow (0).onClick();

    const auto a = viewSlot (rig.processor, 0), b = viewSlot (rig.processor, 1);
    // Equal views, with globalMix at 40, show that A received B's live edit, its name and its
    // dirty mark.
    EXPECT_EQ (a, b);
    EXPECT_DOUBLE_EQ (a.values.at ("globalMix"), 40.0);
    EXPECT_EQ (a.name, "User/B");
    EXPECT_TRUE (a.dirty);
}

TEST (SlotMenuController, ResetOfTheActiveSlotGivesDefaultsButKeepsTheBypass)
{
    MenuRig rig;
    setPlainValue (rig.processor, "bypassOn", 1.0f);
    setPlainValue (rig.processor, "kolAmount", 0.9f);
    rig.processor.updateSlotDirtyMask (0);

    // Row 3 resets the active slot. handleAsyncUpdate then runs the processor's pending update
    // before the parameters are read.
    rig.open (0).getRow (3).onClick();
    rig.processor.handleAsyncUpdate();

    for (const auto* id : kol::params::compareOrder)
    {
        auto* parameter = rig.processor.getParameterTree().getParameter (id);
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << id;
    }

    EXPECT_FLOAT_EQ (plainValue (rig.processor, "bypassOn"), 1.0f);
    EXPECT_EQ (slotName (rig.processor, 0), "Factory/Default");
    EXPECT_FALSE (rig.processor.isSlotDirty (0));
}

TEST (SlotMenuController, RefusedPasteShowsNoFlashAndStillCloses)
{
    MenuRig rig;
    SlotClipboard::Contents junk;
    junk.stateBlob = juce::MemoryBlock ("junk", 4);
    SlotClipboard::get().store (junk);
    const auto before = viewSlot (rig.processor, 1);

    auto& menu = rig.open (1);
    // The paste row is disabled, but its handler is invoked directly anyway, to check that the
    // paste itself refuses the data.
    EXPECT_FALSE (menu.getRow (2).isEnabled());
    rig.host.clearRecords();
    menu.getRow (2).onClick();

    EXPECT_TRUE (rig.host.flashes.empty());
    EXPECT_TRUE (rig.host.refreshedSlots.empty());
    EXPECT_EQ (viewSlot (rig.processor, 1), before);
    EXPECT_EQ (rig.callout(), nullptr);
}

TEST (SlotMenuController, ReopeningFadesTheOldMenuOutAndDismissesItAfter250Ms)
{
    MenuRig rig;
    rig.open (0);
    juce::Component::SafePointer<juce::CallOutBox> first (rig.callout());

    // Opening slot B's menu while slot A's is up replaces the call-out instead of stacking a
    // second one.
    rig.open (1);

    ASSERT_NE (first, nullptr);
    EXPECT_NE (first.getComponent(), rig.callout());
    EXPECT_FALSE (first->isVisible());
    bool clicks = true, childClicks = true;
    first->getInterceptsMouseClicks (clicks, childClicks);
    // Both flags start true, so only getInterceptsMouseClicks writing false into them can pass the
    // check.
    EXPECT_FALSE (clicks || childClicks) << "a fading menu takes no clicks";
    EXPECT_EQ (rig.host.calloutsDeleted, 0) << "the editor no longer listens to it";

    // On screen the framework deletes a hidden modal box soon; the animator's image carries the fade.
    ASSERT_TRUE (pumpUntil ([&first] { return first == nullptr; }));
    EXPECT_EQ (first, nullptr);
}

TEST (SlotMenuController, ClosingEditorDismissesTheMenuAtOnce)
{
    // The rig lives on the heap so it can be destroyed mid-test while the box's SafePointer is
    // still checked afterwards.
    auto rig = std::make_unique<MenuRig>();
    rig->open (0);
    juce::Component::SafePointer<juce::CallOutBox> box (rig->callout());

    // The closing flag plays an editor being torn down; closeSlotMenu must then drop the call-out
    // at once.
    rig->host.closing = true;
    rig->menu().closeSlotMenu();
    EXPECT_EQ (rig->callout(), nullptr);
    EXPECT_EQ (&box->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel()) << "no shared look-and-feel kept";

    rig->menu().showSlotMenu (1);
    EXPECT_EQ (rig->callout(), nullptr) << "no menu opens while closing";

    // After the editor and processor are destroyed, the message loop must still delete the box.
    rig.reset();
    ASSERT_TRUE (pumpUntil ([&box] { return box == nullptr; }));
    EXPECT_EQ (box, nullptr);
}

TEST (SlotMenuController, CloseFromAnotherThreadIsPostedToTheMessageThread)
{
    MenuRig rig;
    rig.open (0);

    // A close requested off the message thread leaves the call-out in place until the posted
    // message runs.
    std::thread ([&rig] { rig.menu().closeSlotMenu(); }).join();
    EXPECT_NE (rig.callout(), nullptr);

    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (rig.callout(), nullptr);
}

TEST (SlotMenuController, MenuOpenedUnderADialogStaysBelowIt)
{
    MenuRig rig;
    juce::Component dialog;
    rig.host.editor.addAndMakeVisible (dialog);
    // topOverlay plays a dialog that the editor already shows above its other children.
    rig.host.topOverlay = &dialog;

    rig.open (0);

    auto& editor = rig.host.editor;
    // A higher child index is further forward, so the dialog must stay in front of the new
    // call-out.
    EXPECT_GT (editor.getIndexOfChildComponent (&dialog), editor.getIndexOfChildComponent (rig.callout()));
    // The overlay pointer is cleared and the dialog removed here because the local dialog,
    // declared after the rig, is destroyed before it.
    rig.host.topOverlay = nullptr;
    editor.removeChildComponent (&dialog);
}
