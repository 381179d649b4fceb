/*
 * Gives a SlotMenuController a minimal host: a plain 512 x 528 component carrying the A and B bar
 * buttons, shown in a window. Each request the controller makes is appended to a public vector or
 * counter for tests to read, and clearRecords empties them between steps. The controller is built
 * last in the constructor, after the buttons have their bounds. The destructor raises closing
 * before it closes the menu and drops the controller, so the controller sees a closing editor
 * throughout its teardown. Call-out boxes passed to watchCallout report their deletion through
 * componentBeingDeleted.
 */
#pragma once

// An editor stand-in for the compare-slot menu: a 512 x 528 window with the A and B buttons where
// the editor has them, recording what the menu asks of the editor.

#include "editor/SlotMenuController.h"
#include "ui/DesktopWindow.h"
#include "ui/lookandfeel/EmbeddedFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kol::test
{
class FakeSlotMenuHost : public kol::editor::SlotMenuHost,
                         public juce::ComponentListener
{
public:
    // One recorded flashButton request: the button asked to flash and the alpha it was given.
    struct Flash
    {
        juce::Button* button;
        float alpha;
    };

    explicit FakeSlotMenuHost (KolAudioProcessor& processor)
    {
        editor.setSize (512, 528);
        editor.addAndMakeVisible (slotA);
        editor.addAndMakeVisible (slotB);
        // Each 34 x 34 button has its centre at (403, 32) for A and (437, 32) for B, from 386 + 17
        // and 420 + 17 across and 15 + 17 down.
        slotA.setBounds (386, 15, 34, 34);
        slotB.setBounds (420, 15, 34, 34);
        controller = std::make_unique<kol::editor::SlotMenuController> (processor, *this);
        kol::test::ui::showAsWindow (editor); // as the editor is: on screen, so its call-outs can take the focus
    }

    // As the editor's teardown does.
    ~FakeSlotMenuHost() override
    {
        // Set before closeSlotMenu, so isEditorClosing already returns true while the menu closes.
        closing = true;
        controller->closeSlotMenu();
        controller.reset();
    }

    kol::editor::SlotMenuController& menu() { return *controller; }

    juce::Component& getEditorComponent() override { return editor; }
    // Any slot other than 0, including out-of-range values, gets B.
    orlenk::ui::BarButton& getSlotButton (int slot) override { return slot == 0 ? slotA : slotB; }
    bool isEditorClosing() const override { return closing; }
    void flashButton (juce::Button& button, float alpha) override { flashes.push_back ({ &button, alpha }); }
    void flashSlotButton (int slot) override { slotFlashes.push_back (slot); }
    void refreshSlotView (int slot) override { refreshedSlots.push_back (slot); }
    void closePresetMenu() override { ++presetMenuCloses; }
    void restackChildren() override { ++restacks; }
    juce::Component* getTopOverlay() override { return topOverlay; }
    void watchCallout (juce::CallOutBox& box) override { box.addComponentListener (this); }
    void unwatchCallout (juce::CallOutBox& box) override { box.removeComponentListener (this); }
    orlenk::ui::WeakComponent<juce::CallOutBox>& slotMenuCallout() override { return callout; }

    // Counts watched call-outs as they are destroyed; clearRecords leaves this count alone, so it
    // keeps growing across a whole test.
    void componentBeingDeleted (juce::Component&) override { ++calloutsDeleted; }

    void clearRecords()
    {
        flashes.clear();
        slotFlashes.clear();
        refreshedSlots.clear();
        presetMenuCloses = restacks = 0;
    }

    juce::Component editor;
    orlenk::ui::BarButton slotA { "A", orlenk::ui::getMediumFont (18.0f) };
    orlenk::ui::BarButton slotB { "B", orlenk::ui::getMediumFont (18.0f) };
    bool closing = false;
    juce::Component* topOverlay = nullptr;
    orlenk::ui::WeakComponent<juce::CallOutBox> callout;

    std::vector<Flash> flashes;
    std::vector<int> slotFlashes;
    std::vector<int> refreshedSlots;
    int presetMenuCloses = 0;
    int restacks = 0;
    int calloutsDeleted = 0;

private:
    std::unique_ptr<kol::editor::SlotMenuController> controller;
};
} // namespace kol::test
