#pragma once

#include "editor/SlotMenuHost.h"
#include "processor/KolAudioProcessor.h"
#include "ui/lookandfeel/MurGlobalLNF.h"

namespace kol::editor
{
// The compare-slot menu that a right click on "A" or "B" opens in a call-out under the button:
// copy the slot to the other one, copy it to the process-wide SlotClipboard, paste from there, or
// reset it to the defaults, each answered by a flash of a slot button. A slot copied in one
// plug-in instance can be pasted in another instance of the same build in the process. All slot
// data lives in the processor. Slot indices: 0 = A, 1 = B, others clamped. Message thread only,
// except closeSlotMenu.
class SlotMenuController
{
public:
    static constexpr int fadeMs = 250;
    static constexpr int targetLift = 12;
    static constexpr float pasteFlashAlpha = 0.35f;
    static constexpr float resetFlashAlpha = 0.3f;

    // The editor closes an open menu in its teardown, before this goes.
    SlotMenuController (KolAudioProcessor& processor, SlotMenuHost& host);

    // The menu's actions, also usable without the menu.
    bool copySlotToClipboard (int slot);
    bool pasteSlotFromClipboard (int slot);
    bool resetSlot (int slot);

    // Whether the clipboard holds a parameter tree that this plug-in can paste.
    bool canPasteFromClipboard() const;

    // Opens the menu for a slot (closing one that is open, and the preset browser). Nothing while
    // the editor is closing.
    void showSlotMenu (int slot);

    // Hides the open menu behind a 250 ms fade-out of its image and dismisses it 250 ms later (the
    // framework may delete the hidden box sooner); while the editor is closing it is dismissed at
    // once. From another thread the call is posted to the message thread.
    void closeSlotMenu();

private:
    std::unique_ptr<juce::Component> makeMenu (int slot);
    void detach (juce::CallOutBox& box);

    KolAudioProcessor& processor;
    SlotMenuHost& host;
    juce::SharedResourcePointer<orlenk::ui::TransparentCalloutLookAndFeel> calloutLookAndFeel;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SlotMenuController)
    JUCE_DECLARE_NON_COPYABLE (SlotMenuController)
};
} // namespace kol::editor
