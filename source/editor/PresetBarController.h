#pragma once

#include "editor/PresetList.h"
#include "ui/controls/BarButton.h"
#include "ui/controls/EphemeralOverlay.h"
#include "ui/controls/WeakComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KolAudioProcessor;

namespace MurDialog
{
class PresetCalloutContent;
}

// What the preset bar needs from the editor around it.
class PresetBarHost
{
public:
    virtual ~PresetBarHost() = default;

    virtual bool isEditorClosing() const = 0;

    // The active compare slot's preset id as the editor shows it, untrimmed.
    virtual juce::String getActivePresetId() const = 0;

    virtual void closeSlotMenu() = 0;
    virtual void restackChildren() = 0;

    // Listens to the opened browser's box (hidden, deleted) until the editor goes.
    virtual void trackCallout (juce::CallOutBox& box) = 0;

    // A preset was loaded into the processor's active slot: controls, mode buttons, the slot view
    // and the preset display follow the processor.
    virtual void presetLoaded() = 0;

    // The dialog on top of the overlay stack, if any.
    virtual juce::Component* getTopDialog() const = 0;
};

// The components of the preset bar and the editor pieces the browser uses.
struct PresetBarParts
{
    juce::Component& editor;  // parent of the browser and of the dialogs (a MurDialog::OverlayHost)
    orlenk::ui::BarButton& previousButton;
    orlenk::ui::BarButton& display;
    orlenk::ui::BarButton& nextButton;
    orlenk::ui::EphemeralOverlay& flashOverlay;
    juce::LookAndFeel& calloutLookAndFeel;
    orlenk::ui::WeakComponent<juce::CallOutBox>& presetCallout;  // the open browser, kept by the editor
    juce::ComponentListener* calloutListener;                        // released from the box on close
};

// The preset bar's behaviour: the preset browser in a call-out box under the bar, loading a preset
// into the active slot with a flash, previous and next, and the save, overwrite and delete prompts
// with their notices. Message thread only, except closePresetMenu.
class PresetBarController
{
public:
    PresetBarController (KolAudioProcessor& processor, PresetBarHost& host, PresetBarParts parts);
    ~PresetBarController();

    // The browser.
    void togglePresetMenu();
    void showPresetMenu();
    void closePresetMenu();  // any thread; off the message thread it posts itself
    bool isPresetMenuOpen() const noexcept;
    void blockPresetMenuReopen();
    bool isPresetMenuReopenBlocked() const;

    // Releases the hover lock of the three preset-bar buttons unless the browser is showing.
    void releaseHoverLockUnlessShowing();

    // Loads a preset into the active slot: an empty id loads the default preset. False, with the
    // notice "Preset not loaded" and nothing changed, when the file cannot be loaded.
    bool loadPreset (const juce::String& presetId);

    // Previous (-1) and next (+1) through the list, with wrap-around.
    void stepPreset (int direction);

    // The save and delete prompts.
    void promptSavePreset();
    void promptDeletePreset();

    PresetList& getPresetList() noexcept { return presetList; }
    FolderExpandedMap& getFolderExpanded() noexcept { return folderExpanded; }

    static constexpr int browserWidth = 406;
    static constexpr int reopenBlockMs = 220;

private:
    void positionPresetMenu (juce::CallOutBox& box, MurDialog::PresetCalloutContent* content, juce::Point<int> editorPoint);
    void lockHover();
    void savePresetNamed (int result, const juce::String& text);
    void storeUserPreset (const juce::String& name);
    void onDeletePresetConfirmed (int result, int slot, const juce::String& presetId);
    void loadDefaultPresetIntoSlot (int slot);
    void showNotice (const juce::String& title, const juce::String& message);
    void showLoadFailedNotice();

    KolAudioProcessor& processor;
    PresetManager* manager;
    PresetBarHost& host;
    PresetBarParts parts;
    PresetList presetList;
    FolderExpandedMap folderExpanded;
    juce::uint32 presetMenuReopenAt = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetBarController)
    juce::WeakReference<PresetBarController> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBarController)
};
