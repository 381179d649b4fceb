// A/B compare in the editor window: the A and B buttons, the keys A and C, the slot menu opened by
// a right click, and closing the editor with the menu open. Screenshot of the open menu.

#include "editor/KolAudioProcessorEditor.h"
#include "editor/MurStateMenu.h"
#include "editor/SlotClipboard.h"
#include "processor/KolAudioProcessor.h"
#include "ui/rescale/RescaleEditor.h"
#include "ui/EditorWindowHarness.h"

#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using kol::test::ui::EditorWindow;

// Passed to mouseDown so the press counts as a right click.
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

struct CompareEditorRig
{
    // Without preparation slot B holds no state, which the refused-switch test needs.
    explicit CompareEditorRig (bool prepared = true)
    {
        if (prepared)
        {
            processor.prepareToPlay (48000.0, 512);
            kol::test::makeTwoDistinctSlots (processor);
        }

        window = std::make_unique<EditorWindow> (std::unique_ptr<juce::Component> (processor.createEditor()));
    }

    // The host gets the interface-size surface; the editor is its content.
    KolAudioProcessorEditor& editor()
    {
        // Both casts are to references, so a wrong type throws std::bad_cast instead of returning
        // null.
        return dynamic_cast<KolAudioProcessorEditor&> (dynamic_cast<murRescale::Editor&> (window->component()).getContent());
    }
    juce::String display() { return editor().presetDisplay.getButtonText(); }

    bool shows (int slot)
    {
        // True only when the editor's active slot and both buttons agree on the same slot.
        return editor().getActiveSlot() == slot && editor().slotAButton.isSelected() == (slot == 0)
            && editor().slotBButton.isSelected() == (slot == 1);
    }

    // A right click on the slot's button; the menu it opened.
    MurStateMenu* rightClickSlot (int slot)
    {
        auto& button = slot == 0 ? editor().slotAButton : editor().slotBButton;
        // The point is mapped into window coordinates; moving there first gives the button its
        // hover before the press, and settle lets the menu open.
        const auto p = window->toWindow (button, button.getLocalBounds().getCentre());
        window->mouseMove (p);
        window->mouseDown (p, rightButton);
        window->mouseUp (p);
        EditorWindow::settle();

        auto* box = editor().slotMenuCallout.getComponent();
        // Null when the right click opened no menu.
        return box != nullptr ? dynamic_cast<MurStateMenu*> (box->getChildComponent (0)) : nullptr;
    }

    bool pressKey (char key)
    {
        // Focus is taken first so the key reaches the editor; the result is whether the key was
        // handled.
        editor().grabKeyboardFocus();
        return window->key (juce::KeyPress (key, {}, (juce::juce_wchar) key));
    }

    // A left click on a row of the open menu, through the window.
    void clickRow (MurStateMenu& menu, int row)
    {
        window->click (menu.getRow (row));
    }

    KolAudioProcessor processor;
    std::unique_ptr<EditorWindow> window;
};
} // namespace

TEST (ABCompareEditor, ButtonsAndKeyASwitchSlotsAndTheDisplayFollows)
{
    CompareEditorRig rig;
    ASSERT_TRUE (rig.shows (0));
    // The display shows the slot letter with a space on each side.
    EXPECT_EQ (rig.display(), " A ");

    rig.window->click (rig.editor().slotBButton);
    EXPECT_FALSE (rig.processor.isSlotAActive());
    EXPECT_TRUE (rig.shows (1));
    EXPECT_EQ (rig.display(), " B ");
    EXPECT_FLOAT_EQ (kol::test::plainValue (rig.processor, "kolDriveDb"), 30.0f);

    EXPECT_TRUE (rig.pressKey ('a'));
    EXPECT_TRUE (rig.processor.isSlotAActive());
    EXPECT_TRUE (rig.shows (0));
    EXPECT_EQ (rig.display(), " A ");
}

TEST (ABCompareEditor, RefusedSwitchKeepsShowingTheActiveSlot)
{
    // Before any audio preparation slot B holds no state, so the processor stays on A.
    CompareEditorRig rig (false);

    rig.window->click (rig.editor().slotBButton);
    // Key A is still handled while A is already active, and the processor stays on A.
    EXPECT_TRUE (rig.pressKey ('a'));

    EXPECT_TRUE (rig.processor.isSlotAActive());
    EXPECT_TRUE (rig.shows (0));
}

TEST (ABCompareEditor, KeyCCopiesTheActiveSlotIntoTheOtherAndFlashesIt)
{
    CompareEditorRig rig;
    kol::test::setPlainValue (rig.processor, "outputGain", -4.0f);

    EXPECT_TRUE (rig.pressKey ('c'));

    EXPECT_EQ (kol::test::viewSlot (rig.processor, 1).values, kol::test::viewSlot (rig.processor, 0).values);
    EXPECT_EQ (kol::test::slotName (rig.processor, 1), "User/A");
    EXPECT_TRUE (rig.editor().buttonFlashOverlay.isVisible());
    // The flash overlay sits exactly over B's button.
    EXPECT_EQ (rig.editor().buttonFlashOverlay.getBounds(), rig.editor().slotBButton.getBounds());
}

TEST (ABCompareEditor, RightClickOpensTheSlotMenuWhoseRowsWork)
{
    CompareEditorRig rig;
    SlotClipboard::get().store ({});
    kol::test::setPlainValue (rig.processor, "globalMix", 40.0f);

    auto* menu = rig.rightClickSlot (0);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->getRow (0).getButtonText(), "Copy A to B");
    EXPECT_FALSE (menu->getRow (2).isEnabled());

    // "Copy state" through a real click on the row, then paste it into B from B's menu.
    juce::Component::SafePointer<juce::CallOutBox> firstBox (rig.editor().slotMenuCallout.getComponent());
    rig.clickRow (*menu, 1);
    EXPECT_EQ (rig.editor().slotMenuCallout.getComponent(), nullptr) << "a row click closes the menu";
    // The old box must be gone before B's menu is opened.
    ASSERT_TRUE (kol::test::pumpUntil ([&firstBox] { return firstBox == nullptr; }));

    menu = rig.rightClickSlot (1);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->getRow (0).getButtonText(), "Copy B to A");
    ASSERT_TRUE (menu->getRow (2).isEnabled());
    rig.clickRow (*menu, 2);

    EXPECT_DOUBLE_EQ (kol::test::viewSlot (rig.processor, 1).values.at ("globalMix"), 40.0);
    EXPECT_EQ (kol::test::slotName (rig.processor, 1), "User/A");
    EXPECT_EQ (rig.editor().buttonFlashOverlay.getBounds(), rig.editor().slotBButton.getBounds());

    rig.window->click (rig.editor().slotBButton);
    EXPECT_EQ (rig.display(), " A * ") << "B now holds A's preset with its dirty mark";
}

TEST (ABCompareEditor, ScreenshotWithTheSlotMenuOpen)
{
    CompareEditorRig rig;
    ASSERT_TRUE (rig.editor().slotBButton.isShowing());
    ASSERT_NE (rig.rightClickSlot (1), nullptr);
    // Waits until the box exists no more or its fade-in animation has ended.
    ASSERT_TRUE (kol::test::pumpUntil ([&rig]
    {
        auto* open = rig.editor().slotMenuCallout.getComponent();
        return open == nullptr || ! juce::Desktop::getInstance().getAnimator().isAnimating (open);
    }));

    auto* box = rig.editor().slotMenuCallout.getComponent();
    ASSERT_NE (box, nullptr) << "the menu stays open while the user looks at it";
    EXPECT_FLOAT_EQ (box->getAlpha(), 1.0f);
    EXPECT_TRUE (rig.window->saveScreenshot ("ab-slot-menu").existsAsFile());
}

TEST (ABCompareEditor, ClosingTheEditorWithTheMenuOpenDismissesItAtOnce)
{
    CompareEditorRig rig;
    ASSERT_NE (rig.rightClickSlot (0), nullptr);
    juce::Component::SafePointer<juce::CallOutBox> box (rig.editor().slotMenuCallout.getComponent());

    // Closing the window with the menu open leaves a box that is deleted once messages are pumped.
    rig.window->close();
    ASSERT_TRUE (kol::test::pumpUntil ([&box] { return box == nullptr; }));

    EXPECT_EQ (box, nullptr);
}

TEST (ABCompareEditor, ClosingTheEditorWhileTheMenuFadesOutLeavesNothingBehind)
{
    CompareEditorRig rig;
    auto* menu = rig.rightClickSlot (1);
    ASSERT_NE (menu, nullptr);
    juce::Component::SafePointer<juce::CallOutBox> box (rig.editor().slotMenuCallout.getComponent());

    // The row closes the menu; its fade-out and delayed dismissal are still pending.
    rig.clickRow (*menu, 1);
    // The window closes while the fade-out and delayed dismissal are still pending; the box still
    // ends up deleted.
    rig.window->close();
    ASSERT_TRUE (kol::test::pumpUntil ([&box] { return box == nullptr; }));

    EXPECT_EQ (box, nullptr);
}
