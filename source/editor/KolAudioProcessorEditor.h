#pragma once

#include "editor/EditorCommands.h"
#include "editor/EditorSlotMenu.h"
#include "editor/PresetBarController.h"
#include "platform/RepaintFallback.h"
#include "processor/params/ParameterIds.h"
#include "ui/controls/BarButton.h"
#include "ui/controls/EphemeralOverlay.h"
#include "ui/controls/IOVerticalSlider.h"
#include "ui/controls/InfoPanel.h"
#include "ui/controls/InteractiveSlider.h"
#include "ui/controls/MsDelayForPhaseControl.h"
#include "ui/controls/OrlenkPanelToggleHitboxButton.h"
#include "ui/controls/ShowingWatcher.h"
#include "ui/controls/SimpleVUMeter.h"
#include "ui/controls/SmallKnobTextOverlay.h"
#include "ui/controls/TeardownLock.h"
#include "ui/controls/ToggleImageButton.h"
#include "ui/controls/WeakComponent.h"
#include "ui/aaxautomation/AutomationEditor.h"
#include "ui/dialogs/OverlayHost.h"
#include "ui/lookandfeel/MurGlobalLNF.h"
#include "ui/lookandfeel/OrlenkHitboxLNF.h"
#include "ui/lookandfeel/PhatLookAndFeel.h"
#include "ui/shortcuts/ShortcutSubscriptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class KolAudioProcessor;
class PresetManager;

// The plug-in's main window: a fixed 512 × 528 layout of the pedal's controls over the background
// art, bound to the parameters, followed by a 16 ms polling timer, with an info panel, an extra
// panel of advanced controls, keyboard commands and a stack of full-size dialog overlays.
//
// The members are spread over small files by job: construction and painting (this class's .cpp),
// EditorLayout (resized), EditorBindings (control setup and parameter bindings), EditorRefresh (the
// timer, parameter sync and change messages), EditorCommands (buttons, commands, keys), EditorPanels
// (info and extra panels), EditorOverlays (overlay stack and z-order), EditorSlotView (the compare
// slots as shown), EditorPresetStepping (previous/next) and EditorTeardown (the destructor).
class KolAudioProcessorEditor : private orlenk::ui::TeardownLock,
                                public murAaxAutomation::Editor,
                                public juce::Button::Listener,
                                public juce::ChangeListener,
                                public juce::AsyncUpdater,
                                public juce::Timer,
                                public juce::ComponentListener,
                                public MurDialog::OverlayHost,
                                private PresetBarHost
{
public:
    static constexpr int editorWidth = 512;
    static constexpr int editorHeight = 528;
    static constexpr int timerIntervalMs = 16;
    static constexpr float bypassDimAlpha = 0.72f;
    static constexpr const char* productName = "KOL";

    explicit KolAudioProcessorEditor (KolAudioProcessor& processor);
    ~KolAudioProcessorEditor() override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void focusGained (FocusChangeType cause) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;
    void handleCommandMessage (int commandId) override;

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

    //==============================================================================
    // Refresh cycle.
    void applyControlUpdates();
    void tickAnimations (juce::uint32 now);
    void stepMeters (juce::uint32 now);
    void syncFromParameters();
    void refreshEditorState();

    // Mode-button labels.
    void updateChannelModeButton();
    void updatePhaseAndFilterButtons();
    void updateLimiterButton();
    void updateShortcutsButton();

    // White flash over a bar button (and twice over a slot button; -1 means "the other slot").
    void flashButton (juce::Button& button, float peakAlpha, int repeats = 1);
    void flashSlotButton (int slotIndex);

    // Panels.
    void toggleInfoPanel();
    void setExtraPanelVisible (bool show);
    void setGlobalMouseCloserActive (bool active);
    bool shouldCloseInfoPanelAt (juce::Point<int> screenPoint) const;
    void refreshPresetHeaderHover();

    // Overlay stack (MurDialog::OverlayHost).
    void pushOverlay (std::unique_ptr<juce::Component> overlay) override;
    void dismissOverlay (juce::Component* overlay) override;
    void removeOverlay (juce::Component* overlay);
    void restackOverlays();
    void sendFocusToTopDialog();
    void giveFocusBackToDialog (juce::Component& dialog);
    void restackChildren() override;
    int getOverlayCount() const noexcept { return overlayCount; }
    juce::Component* getTopOverlay() const noexcept { return topOverlay.getComponent(); }

    // A dialog, call-out or menu is open over the editor: keys are then its own, and the editor's
    // commands wait until it has closed.
    bool hasSomethingOpenOverIt() const;
    bool onlyThePresetBrowserIsOpen() const;

    // Compare slots as shown.
    bool loadSlotView (int slot);
    void fetchSlotPresetName (int slot);
    void ensureSlotBaseline (int slot);
    void refreshSlotView (int slot);
    void followActiveSlot();
    void updatePresetDisplay();
    int getActiveSlot() const noexcept { return activeSlot; }
    bool isClosing() const noexcept { return editorClosing; }
    juce::String getSlotPresetName (int slot) const { return slotPresetNames[(size_t) juce::jlimit (0, 1, slot)]; }

    // The preset bar: browser, loading, previous and next, save and delete prompts.
    void refreshPresetList();
    void stepPreset (int direction);
    bool loadPreset (const juce::String& presetId);
    PresetBarController& getPresetBar() noexcept { return *presetBar; }

    // The preset browser and the compare-slot menu are separate classes that plug in here: the
    // editor calls these hooks for the display click and key P, for closing, and for a right click
    // on a slot button. Without a hook the request does nothing.
    struct MenuHooks
    {
        std::function<void()> togglePresetMenu;
        std::function<void()> closePresetMenu;
        std::function<void (int slot, juce::Component& anchor)> showSlotMenu;
        std::function<void()> closeSlotMenu;
    };
    MenuHooks menuHooks;

    // The call-out boxes a plugged-in menu opened, for z-order and teardown bookkeeping.
    orlenk::ui::WeakComponent<juce::CallOutBox> presetCallout, slotMenuCallout;

    // Listens to a call-out box the editor opened (header hover, bookkeeping) and remembers it, so
    // teardown detaches from it and clears its look-and-feel even while it is still fading out.
    void trackCallout (juce::CallOutBox& box) override;

    //==============================================================================
    // A key press turned into an editor command; false leaves the key to other listeners.
    class InfoKeyListener : public juce::KeyListener
    {
    public:
        explicit InfoKeyListener (KolAudioProcessorEditor& editor) : editorPointer (&editor) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
        // Whatever is open over the editor keeps every key going down, a modifier pressed alone too.
        bool keyStateChanged (bool isKeyDown, juce::Component* originatingComponent) override;
        KolAudioProcessorEditor* getEditor() const;

    private:
        juce::Component::SafePointer<juce::Component> editorPointer;
    };

    // Closes the info panel on a press anywhere outside it (registered with the desktop while open).
    class OrlenkGlobalMouseCloser : public juce::MouseListener
    {
    public:
        explicit OrlenkGlobalMouseCloser (KolAudioProcessorEditor& editor) : editorPointer (&editor) {}
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        juce::Component::SafePointer<KolAudioProcessorEditor> editorPointer;
    };

    //==============================================================================
    KolAudioProcessor& audioProcessor;

private:
    // Holds MurGlobalLNF as the framework's default while the editor lives, so text created by name
    // resolves to the embedded fonts; declared before every child, so it outlives them.
    orlenk::ui::GlobalLookAndFeelScope globalLookAndFeel;

    // Look-and-feels outlive the components that use them.
    orlenk::ui::PhatLookAndFeel phatLookAndFeel;
    std::unique_ptr<orlenk::ui::OrlenkHitboxLNF> hitboxLookAndFeel;
    juce::SharedResourcePointer<orlenk::ui::TransparentCalloutLookAndFeel> calloutLookAndFeel;

public:
    // The controls, public for the tests and the screenshot tool, which drive them as a user would.

    orlenk::ui::InteractiveSlider driveKnob, amountKnob, frequencyKnob;
    orlenk::ui::IOVerticalSlider inputSlider { "IN" }, outputSlider { "OUT" };
    orlenk::ui::SimpleVUMeter inputMeter, outputMeter;
    juce::ImageComponent ledImage { "" };
    orlenk::ui::ToggleImageButton bypassSwitch { kol::params::bypassOn };

    orlenk::ui::InfoPanel infoPanel, extraPanel;
    orlenk::ui::OrlenkPanelToggleHitboxButton infoPanelHitArea { "orlenkPanelToggleHitbox" };
    orlenk::ui::BarButton manualButton, websiteButton, shortcutsButton;

    orlenk::ui::BarButton channelModeButton, limiterModeButton, phaseButton;
    orlenk::ui::MsDelayForPhaseControl msDelayControl;
    orlenk::ui::BarButton filterPlacementButton;
    juce::Label versionLabel;

    orlenk::ui::BarButton previousPresetButton, presetDisplay, nextPresetButton;
    orlenk::ui::BarButton slotAButton, slotBButton, extraPanelButton;

    orlenk::ui::EphemeralOverlay bypassDimOverlay, presetFlashOverlay, buttonFlashOverlay;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    struct SlotView
    {
        bool dirty = false;
        bool hasBaseline = false;
        std::array<float, 13> baseline {};
    };

    // Construction helpers (EditorBindings).
    template <typename Attachment, typename Control>
    std::unique_ptr<Attachment> makeAttachment (const juce::String& parameterId, Control& control);
    std::unique_ptr<SliderAttachment> makeSliderAttachment (const juce::String& parameterId, juce::Slider& slider);
    std::unique_ptr<ButtonAttachment> makeButtonAttachment (const juce::String& parameterId, juce::Button& button);
    void setupMainKnob (juce::Slider& knob);
    static void setupSmallKnob (juce::Slider& knob);
    void setDoubleClickToDefault (juce::Slider& slider, const juce::String& parameterId);
    void addBarButton (orlenk::ui::BarButton& button, bool clicksToggle);
    void bindValueOverlay (orlenk::ui::SmallKnobTextOverlay& overlay, juce::Slider& knob,
                           const juce::String& name, orlenk::ui::SmallKnobTextOverlay::ValueMode mode);
    void bindSmallKnobHooks (juce::Slider& knob, orlenk::ui::SmallKnobTextOverlay& overlay);
    void bindDelayControl();
    void cacheParameterPointers();
    int currentLimiterMode() const;
    void readChannelCounts (int& inputs, int& outputs) const;

    // Construction steps (KolAudioProcessorEditor.cpp).
    void buildPedal();
    void buildInfoPanel();
    void buildExtraPanel();
    void buildTopBar();
    void buildOverlays();
    void buildPresetBar();

    void postDismissal (juce::Component* overlay);
    void showBypassDim (bool bypassed);
    void endHeldDrags();
    void releaseAttachments();
    void clearControlCallbacks();
    void openLink (const juce::String& path) const;
    void switchToSlot (int slot);

    //==============================================================================
    PresetManager* presetManager = nullptr;

    std::array<juce::String, 2> slotPresetNames;
    int activeSlot = 0;
    std::array<SlotView, 2> slotViews;

    std::array<juce::RangedAudioParameter*, 13> compareParams {};
    juce::RangedAudioParameter* bypassParam = nullptr;
    juce::RangedAudioParameter* filterPlacementParam = nullptr;
    juce::RangedAudioParameter* phaseFlipParam = nullptr;
    juce::RangedAudioParameter* channelModeParam = nullptr;
    juce::RangedAudioParameter* limiterModeParam = nullptr;
    juce::AudioParameterChoice* limiterModeChoice = nullptr;

    std::atomic<bool> slotInfoChanged { false };
    bool shownBypass = false, shownFilterPost = false, shownPhaseFlip = false, shownDualMono = false;
    int shownLimiterMode = -1;
    bool bypassDimShown = false;
    bool metersActive = true;
    int inputChannelCount = -1, outputChannelCount = -1;
    juce::uint32 lastMeterTickMs = 0;
    kol::platform::RepaintFallback repaintFallback { *this };

    juce::Image backgroundImage, ledOnImage, footswitchImage;

    std::vector<orlenk::ui::WeakComponent<juce::CallOutBox>> trackedCallouts;

    std::vector<std::unique_ptr<juce::Component>> overlayStack;
    int overlayCount = 0;
    juce::Component::SafePointer<juce::Component> topOverlay;

    std::unique_ptr<InfoKeyListener> keyListener;
    murUiShortcuts::Subscription shortcutSubscription;
    bool editorClosing = false;

    OrlenkGlobalMouseCloser globalMouseCloser { *this };
    bool globalMouseCloserRegistered = false;
    juce::uint32 lastCloseTimeMs = 0;
    juce::Point<int> lastClosePoint;

    juce::ComponentAnimator panelAnimator;

    std::unique_ptr<SliderAttachment> driveAttachment, amountAttachment, frequencyAttachment;
    std::unique_ptr<SliderAttachment> inputAttachment, outputAttachment;
    std::unique_ptr<ButtonAttachment> bypassAttachment, channelModeAttachment, phaseAttachment, filterPlacementAttachment;
    std::unique_ptr<SliderAttachment> hpfAttachment, mixAttachment, lpfAttachment;

    // Calls the function with each attachment member (a unique_ptr, possibly empty).
    template <typename Function>
    void forEachAttachment (Function&& function)
    {
        for (auto* attachment : { &driveAttachment, &amountAttachment, &frequencyAttachment, &inputAttachment,
                                  &outputAttachment, &hpfAttachment, &mixAttachment, &lpfAttachment })
            function (*attachment);

        for (auto* attachment : { &bypassAttachment, &channelModeAttachment, &phaseAttachment, &filterPlacementAttachment })
            function (*attachment);
    }

public:
    // Declared after the attachments; the destructor releases every attachment first.
    orlenk::ui::InteractiveSlider hpfKnob, mixKnob, lpfKnob;
    orlenk::ui::SmallKnobTextOverlay hpfValueOverlay, mixValueOverlay, lpfValueOverlay;

private:
    // Shared by the global closer and the editor's own mouseDown; true when a close was posted.
    bool postInfoPanelCloseFor (juce::Point<int> screenPoint);

    // A key that reached the editor while something is open over it.
    bool keepKeyForWhatIsOpen (const juce::KeyPress& key);

    // PresetBarHost.
    bool isEditorClosing() const override { return editorClosing; }
    juce::String getActivePresetId() const override { return slotPresetNames[(size_t) activeSlot]; }
    void closeSlotMenu() override;
    void presetLoaded() override;
    juce::Component* getTopDialog() const override { return overlayCount > 0 ? topOverlay.getComponent() : nullptr; }

    // Refers to the preset bar's buttons and overlays: declared after them, destroyed before them.
    std::unique_ptr<PresetBarController> presetBar;

    // The compare-slot menu behind the right-click hooks; declared last, so it goes first.
    std::unique_ptr<kol::editor::EditorSlotMenu> slotMenu;

    // Follows the window's showing state when the host hides or shows it, which reaches only the
    // window's top component; the refresh cycle stops while nothing shows.
    orlenk::ui::ShowingWatcher showingWatcher { *this, [this] (bool) { visibilityChanged(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolAudioProcessorEditor)
};
