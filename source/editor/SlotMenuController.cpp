/*
 * Carries out the compare-slot menu. Copy, paste and reset read and write slot data only through
 * the processor, with the shared SlotClipboard holding copies between instances, and then ask the
 * host to refresh the slot's view and flash a button. showSlotMenu builds the menu, launches it in
 * a fading call-out and records it in the host. closeSlotMenu detaches that call-out, fades it out
 * and clears the record. Menu actions and posted calls reach the controller through a weak
 * reference.
 */
#include "editor/SlotMenuController.h"

#include "editor/MurStateMenu.h"
#include "editor/SlotClipboard.h"
#include "state/SlotIndex.h"
#include "ui/controls/RaiseWithFocus.h"

namespace kol::editor
{
namespace
{
using kol::state::clampSlotIndex;

// A blank name falls back to the processor's default preset name, both when copying out and when
// pasting in.
juce::String nameOrDefault (const juce::String& name)
{
    const auto trimmed = name.trim();
    return trimmed.isEmpty() ? KolAudioProcessor::defaultPresetName : trimmed;
}
} // namespace

SlotMenuController::SlotMenuController (KolAudioProcessor& processorIn, SlotMenuHost& hostIn)
    : processor (processorIn),
      host (hostIn)
{
}

//==============================================================================
bool SlotMenuController::copySlotToClipboard (int slot)
{
    slot = clampSlotIndex (slot);
    SlotClipboard::Contents contents;

    // A slot whose state can't be read leaves the clipboard unchanged.
    if (! processor.getSlotState (slot, contents.stateBlob))
        return false;

    // The processor's own slot data: the editor's view of it may lag behind.
    juce::String nameA, nameB;
    processor.getSlotPresetNames (nameA, nameB);
    const auto baseline = processor.getSlotBaseline (slot);
    contents.presetName = nameOrDefault (slot == 0 ? nameA : nameB);
    contents.dirty = processor.isSlotDirty (slot);
    contents.hasBaseline = processor.hasSlotBaseline (slot);
    contents.baseline.assign (baseline.begin(), baseline.end());

    SlotClipboard::get().store (contents);
    return true;
}

bool SlotMenuController::pasteSlotFromClipboard (int slot)
{
    slot = clampSlotIndex (slot);
    const auto contents = SlotClipboard::get().load();

    // The blob is checked before it is stored, and the name, dirty mark and baseline are set only
    // after the store succeeds.
    if (! processor.isValidSlotState (contents.stateBlob) || ! processor.storeSlotState (slot, contents.stateBlob))
        return false;

    processor.setSlotInfo (slot, nameOrDefault (contents.presetName), contents.dirty, contents.hasBaseline, contents.baseline);
    host.refreshSlotView (slot);
    return true;
}

bool SlotMenuController::resetSlot (int slot)
{
    slot = clampSlotIndex (slot);

    if (! processor.resetSlotToDefaults (slot))
        return false;

    host.refreshSlotView (slot);
    return true;
}

bool SlotMenuController::canPasteFromClipboard() const
{
    // Loads a full copy of the contents only to test the blob.
    return processor.isValidSlotState (SlotClipboard::get().load().stateBlob);
}

//==============================================================================
std::unique_ptr<juce::Component> SlotMenuController::makeMenu (int slot)
{
    // The target of "Copy A to B" or "Copy B to A": slot 0 gives 1 and slot 1 gives 0, with the
    // slot already clamped by showSlotMenu.
    const auto other = 1 - slot;

    // Each action does nothing once the controller, and with it the editor, is gone.
    auto action = [self = juce::WeakReference<SlotMenuController> (this)] (auto body)
    {
        return [self, body]
        {
            if (auto* controller = self.get())
                body (*controller);
        };
    };

    auto menu = std::make_unique<MurStateMenu> (
        slot == 0 ? "Copy A to B" : "Copy B to A",
        canPasteFromClipboard(),
        action ([slot, other] (SlotMenuController& c)
                {
                    // The slot copy flashes the receiving slot and the clipboard copy flashes the
                    // source slot; paste and reset flash the source button at their own peak
                    // alphas.
                    if (c.processor.copySlot (slot, other))
                    {
                        c.host.refreshSlotView (other);
                        c.host.flashSlotButton (other);
                    }
                }),
        action ([slot] (SlotMenuController& c)
                {
                    if (c.copySlotToClipboard (slot))
                        c.host.flashSlotButton (slot);
                }),
        action ([slot] (SlotMenuController& c)
                {
                    if (c.pasteSlotFromClipboard (slot))
                        c.host.flashButton (c.host.getSlotButton (slot), pasteFlashAlpha);
                }),
        action ([slot] (SlotMenuController& c)
                {
                    if (c.resetSlot (slot))
                        c.host.flashButton (c.host.getSlotButton (slot), resetFlashAlpha);
                }),
        action ([] (SlotMenuController& c) { c.closeSlotMenu(); }));

    menu->setSize (MurStateMenu::menuWidth, MurStateMenu::menuHeight);
    return menu;
}

void SlotMenuController::showSlotMenu (int slot)
{
    if (host.isEditorClosing())
        return;

    slot = clampSlotIndex (slot);

    // An open menu fades out while the new one opens.
    if (host.slotMenuCallout().getComponent() != nullptr)
        closeSlotMenu();

    host.closePresetMenu();

    auto& editor = host.getEditorComponent();
    auto& button = host.getSlotButton (slot);
    // The button's bounds in editor coordinates, raised by targetLift pixels (12).
    const auto target = editor.getLocalArea (&button, button.getLocalBounds()).translated (0, -targetLift);

    auto& box = juce::CallOutBox::launchAsynchronously (makeMenu (slot), target, &editor);

    // The call-out gets the shared transparent look-and-feel only if it doesn't use it already.
    if (&box.getLookAndFeel() != &calloutLookAndFeel.get())
        box.setLookAndFeel (&calloutLookAndFeel.get());

    box.setArrowSize (0.0f);
    host.watchCallout (box);
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, fadeMs);

    // Recorded before the restack, so the z-order pass can keep this call-out above the controls.
    host.slotMenuCallout() = &box;
    host.restackChildren();

    // An open dialog stays above the menu.
    if (auto* overlay = host.getTopOverlay())
        orlenk::ui::raiseWithFocus (*overlay);
}

void SlotMenuController::detach (juce::CallOutBox& box)
{
    // A running fade stops where it stands, the editor stops following the box, and the box no
    // longer takes clicks while it goes.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&box, false);
    host.unwatchCallout (box);
    box.setInterceptsMouseClicks (false, false);
}

void SlotMenuController::closeSlotMenu()
{
    // Without a message manager nothing is done, not even clearing the record.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        // Off the message thread the call is posted only while the editor isn't closing, and the
        // posted call does nothing once the controller is gone.
        if (! host.isEditorClosing())
            juce::MessageManager::callAsync ([self = juce::WeakReference<SlotMenuController> (this)]
                                             {
                                                 if (auto* controller = self.get())
                                                     controller->closeSlotMenu();
                                             });
        return;
    }

    auto& callout = host.slotMenuCallout();

    if (auto* box = callout.getComponent())
    {
        detach (*box);

        // While the editor is closing, the box drops the look-and-feel and is dismissed at once,
        // with no fade.
        if (host.isEditorClosing())
        {
            box->setLookAndFeel (nullptr);
            box->dismiss();
        }
        else
        {
            if (box->isShowing())
                juce::Desktop::getInstance().getAnimator().animateComponent (box, box->getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);

            // The animator's image carries the fade: the hidden box lets go of the shared
            // look-and-feel now, so it never outlives it.
            box->setVisible (false);
            box->setLookAndFeel (nullptr);
            // The dismissal waits fadeMs and goes through a safe pointer, so a box deleted in the
            // meantime is skipped.
            juce::Timer::callAfterDelay (fadeMs,
                                         [closing = juce::Component::SafePointer<juce::CallOutBox> (box)]
                                         {
                                             if (auto* fading = closing.getComponent())
                                                 fading->dismiss();
                                         });
        }
    }

    // The record is cleared whether or not a box was open.
    callout = nullptr;
}
} // namespace kol::editor
