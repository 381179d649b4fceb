#pragma once

#include "editor/ABCompareHost.h"
#include "processor/KolAudioProcessor.h"
#include "ui/lookandfeel/MurGlobalLNF.h"

#include <array>

namespace kol::editor
{
// The editor's picture of one compare slot: what the preset bar shows and what a copy takes along.
struct CompareSlotView
{
    juce::String presetName { KolAudioProcessor::defaultPresetName };
    bool dirty = false;
    bool hasBaseline = false;
    std::array<float, KolAudioProcessor::numCompareParameters> baseline {};
};

// Finds a property named id on the node or, depth first, on its children and reads it as a number.
// False when there is none, its text is blank, or the number is not finite as a float.
bool findParamValue (const juce::ValueTree& tree, const juce::String& id, float& value);

// The editor's side of the A/B compare: the two slot views, slot switches, the copy to the other
// slot, and the slot menu (copy to the other slot, copy and paste through the process-wide
// SlotClipboard, reset) in its call-out over the A or B button. All slot data lives in the
// processor; this only reads it, calls the processor's slot operations and mirrors the result.
// Slot indices: 0 = A, 1 = B. Message thread only, except closeSlotMenu.
class ABCompareController
{
public:
    static constexpr int menuFadeMs = 250;
    static constexpr int menuTargetLift = 12;
    static constexpr float pasteFlashAlpha = 0.35f;
    static constexpr float resetFlashAlpha = 0.3f;

    ABCompareController (KolAudioProcessor& processor, ABCompareHost& host);
    ~ABCompareController();

    // Fills both views from the processor, takes a baseline for the active slot when it has none,
    // selects the active slot's button and shows its preset.
    void initialise();

    int getActiveSlot() const noexcept { return activeSlot; }
    const CompareSlotView& getSlotView (int slot) const;

    // Switches: the button clicks and the key A. The buttons follow the slot that is active after
    // the processor's switch, also when the processor refused it.
    void switchToSlot (int slot);
    void switchToOtherSlot();

    // The key C: copies the active slot into the other one and flashes its button (both buttons
    // flash when the copy fails).
    void copyActiveSlotToOther();

    // A preset load into the active slot: the name for the view and the processor, then a new
    // baseline taken from the live values.
    void setActiveSlotPresetName (const juce::String& presetId);
    void recaptureSlotBaseline (int slot);

    // The refresh cycle: the active slot's dirty mark, and the change message that follows slot
    // changes made inside the processor (switches, restores, loads).
    void syncActiveSlotDirty();
    void applyProcessorSlotChanges();

    // Slot views.
    bool loadSlotView (int slot);
    void fetchSlotPresetName (int slot);
    void ensureSlotBaseline (int slot);
    void refreshSlotView (int slot);

    // Slot operations of the menu.
    bool copySlotToClipboard (int slot);
    bool pasteSlotFromClipboard (int slot);
    bool resetSlot (int slot);

    // Whether the clipboard holds a parameter tree that this plug-in can paste.
    bool canPasteFromClipboard() const;

    // The slot menu. closeSlotMenu may be called from any thread: elsewhere it posts itself. While
    // the editor is closing it dismisses the call-out at once, otherwise it fades it out first.
    void showSlotMenu (int slot);
    void closeSlotMenu();
    juce::CallOutBox* getSlotMenuCallout() const noexcept { return slotMenuCallout.getComponent(); }

private:
    void selectActiveSlotButton();
    void copyProcessorSlotInfo (int slot);
    void clearSlotMenu (juce::CallOutBox& box);
    std::unique_ptr<juce::Component> makeSlotMenu (int slot);
    juce::String processorSlotName (int slot) const;

    KolAudioProcessor& processor;
    ABCompareHost& host;
    juce::ComponentListener& calloutListener;
    std::array<juce::RangedAudioParameter*, KolAudioProcessor::numCompareParameters> compareParameters {};

    int activeSlot = 0;
    std::array<CompareSlotView, KolAudioProcessor::numSlots> slotViews;

    juce::SharedResourcePointer<orlenk::ui::TransparentCalloutLookAndFeel> calloutLookAndFeel;
    juce::Component::SafePointer<juce::CallOutBox> slotMenuCallout;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ABCompareController)
    JUCE_DECLARE_NON_COPYABLE (ABCompareController)
};
} // namespace kol::editor
