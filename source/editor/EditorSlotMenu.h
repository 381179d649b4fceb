#pragma once

#include "editor/SlotMenuController.h"

class KolAudioProcessorEditor;

namespace kol::editor
{
// Plugs the compare-slot menu into the editor: installs the editor's right-click and close hooks
// for it and answers the menu's requests with the editor's own slot view, flashes and z-order.
class EditorSlotMenu final : public SlotMenuHost
{
public:
    explicit EditorSlotMenu (KolAudioProcessorEditor& editor);

    SlotMenuController& getController() noexcept { return controller; }

    juce::Component& getEditorComponent() override;
    orlenk::ui::BarButton& getSlotButton (int slot) override;
    bool isEditorClosing() const override;
    void flashButton (juce::Button& button, float peakAlpha) override;
    void flashSlotButton (int slot) override;
    void refreshSlotView (int slot) override;
    void closePresetMenu() override;
    void restackChildren() override;
    juce::Component* getTopOverlay() override;
    void watchCallout (juce::CallOutBox& box) override;
    void unwatchCallout (juce::CallOutBox& box) override;
    orlenk::ui::WeakComponent<juce::CallOutBox>& slotMenuCallout() override;

private:
    KolAudioProcessorEditor& editor;
    SlotMenuController controller;

    JUCE_DECLARE_NON_COPYABLE (EditorSlotMenu)
};
} // namespace kol::editor
