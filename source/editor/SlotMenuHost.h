#pragma once

#include "ui/controls/BarButton.h"
#include "ui/controls/WeakComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kol::editor
{
// What the compare-slot menu needs from the editor window it opens in. Message thread only.
class SlotMenuHost
{
public:
    virtual ~SlotMenuHost() = default;

    // The editor window: the menu's call-out is its child.
    virtual juce::Component& getEditorComponent() = 0;

    // The "A" (slot 0) and "B" (slot 1) buttons.
    virtual orlenk::ui::BarButton& getSlotButton (int slot) = 0;

    // True from the start of the editor's teardown.
    virtual bool isEditorClosing() const = 0;

    // The white flash over a button, and the double flash over a slot's button.
    virtual void flashButton (juce::Button& button, float peakAlpha) = 0;
    virtual void flashSlotButton (int slot) = 0;

    // Re-reads a slot's name, dirty mark and baseline from the processor and shows them.
    virtual void refreshSlotView (int slot) = 0;

    virtual void closePresetMenu() = 0;

    // The editor's z-order pass; it keeps the menu's call-out (below) above the controls.
    virtual void restackChildren() = 0;

    // The top dialog overlay, or null while no dialog is open.
    virtual juce::Component* getTopOverlay() = 0;

    // The editor follows the menu's call-out (shown, hidden, deleted) from watch until unwatch.
    virtual void watchCallout (juce::CallOutBox& box) = 0;
    virtual void unwatchCallout (juce::CallOutBox& box) = 0;

    // The editor's record of the open menu's call-out (null when none is open).
    virtual orlenk::ui::WeakComponent<juce::CallOutBox>& slotMenuCallout() = 0;
};
} // namespace kol::editor
