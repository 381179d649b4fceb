#pragma once

#include "ui/controls/BarButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kol::editor
{
// What the A/B compare controls need from the editor window they live in. Message thread only.
class ABCompareHost
{
public:
    virtual ~ABCompareHost() = default;

    // The editor window: the slot menu's call-out is its child.
    virtual juce::Component& getEditorComponent() = 0;

    // The "A" (slot 0) and "B" (slot 1) buttons.
    virtual orlenk::ui::BarButton& getSlotButton (int slot) = 0;

    // True from the start of the editor's teardown.
    virtual bool isEditorClosing() const = 0;

    // The white flash over a button, and the double flash over a slot's button.
    virtual void flashButton (juce::Button& button, float peakAlpha) = 0;
    virtual void flashSlotButton (int slot) = 0;

    // Shows the active slot's preset name and dirty mark in the preset bar.
    virtual void updatePresetDisplay() = 0;

    virtual void closePresetMenu() = 0;

    // The editor's z-order pass.
    virtual void restackChildren() = 0;

    // The top dialog overlay, or null while no dialog is open.
    virtual juce::Component* getTopOverlay() = 0;

    // Told when a call-out is shown, hidden or deleted.
    virtual juce::ComponentListener& getCalloutListener() = 0;
};
} // namespace kol::editor
