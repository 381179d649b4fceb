/*
 * Adapts the editor to the slot-menu controller. The constructor installs the editor's hooks for
 * showing and closing the slot menu. The other methods forward the controller's requests for
 * buttons, flashes, restacking, the top overlay and call-out watching to the editor. The hooks
 * capture this object, so they must not run after it is destroyed.
 */
#include "editor/EditorSlotMenu.h"

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"

namespace kol::editor
{
EditorSlotMenu::EditorSlotMenu (KolAudioProcessorEditor& editorIn)
    : editor (editorIn),
      controller (editorIn.audioProcessor, *this)
{
    // The component argument is ignored; the controller receives only the slot index.
    editor.menuHooks.showSlotMenu = [this] (int slot, juce::Component&) { controller.showSlotMenu (slot); };
    editor.menuHooks.closeSlotMenu = [this] { controller.closeSlotMenu(); };
}

juce::Component& EditorSlotMenu::getEditorComponent() { return editor; }

orlenk::ui::BarButton& EditorSlotMenu::getSlotButton (int slot)
{
    // Any slot other than 0 maps to the B button.
    return slot == 0 ? editor.slotAButton : editor.slotBButton;
}

bool EditorSlotMenu::isEditorClosing() const { return editor.isClosing(); }

void EditorSlotMenu::flashButton (juce::Button& button, float peakAlpha) { editor.flashButton (button, peakAlpha); }
void EditorSlotMenu::flashSlotButton (int slot) { editor.flashSlotButton (slot); }
void EditorSlotMenu::refreshSlotView (int slot) { editor.refreshSlotView (slot); }

void EditorSlotMenu::closePresetMenu()
{
    if (editor.menuHooks.closePresetMenu)
        editor.menuHooks.closePresetMenu();
}

void EditorSlotMenu::restackChildren() { editor.restackChildren(); }
juce::Component* EditorSlotMenu::getTopOverlay() { return editor.getTopOverlay(); }
void EditorSlotMenu::watchCallout (juce::CallOutBox& box) { editor.trackCallout (box); }
// Only the listener is removed here. The box's entry in the editor's tracked list is dropped by a
// later trackCallout once the box is deleted.
void EditorSlotMenu::unwatchCallout (juce::CallOutBox& box) { box.removeComponentListener (&editor); }

orlenk::ui::WeakComponent<juce::CallOutBox>& EditorSlotMenu::slotMenuCallout()
{
    return editor.slotMenuCallout;
}
} // namespace kol::editor
