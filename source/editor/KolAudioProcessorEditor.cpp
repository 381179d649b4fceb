/*
 * Builds the plug-in's window and paints its background. The constructor's order matters:
 * parameter pointers are cached before the slot views read them, images load before the pedal uses
 * them, and controls exist before the slot menu hooks onto them. The window is sized after every
 * child exists, and the timer starts last with an immediate first tick. The build steps create
 * each group of controls, bind them to parameters and set their look. Small helpers fetch embedded
 * images and share button settings.
 */
#include "editor/KolAudioProcessorEditor.h"
#include "editor/KeyTrace.h"

#include "platform/OpenLink.h"
#include "processor/KolAudioProcessor.h"
#include "ui/aaxautomation/AutomationTag.h"
#include "ui/controls/AnimationClock.h"
#include "ui/lookandfeel/ComponentPropertyKeys.h"
#include "ui/lookandfeel/EmbeddedFonts.h"
#include "ui/lookandfeel/OrlenkWhiteSmallKnobVectorLNF.h"

#include <BinaryData.h>

using orlenk::ui::BarButton;
using orlenk::ui::getBoldFont;
using orlenk::ui::getMediumFont;

namespace
{
// A missing resource gives an invalid image; the constructor and paint check isValid before using
// the background.
juce::Image imageFromResource (const char* resourceName)
{
    int size = 0;

    if (const auto* data = BinaryData::getNamedResource (resourceName, size))
        return juce::ImageCache::getFromMemory (data, size);

    return {};
}

// Shown in the extra panel's version label after "KOL v".
const juce::String versionText { "1.5.4" };

// Unlike the extra panel's buttons, these also enable role colours; here only shortcutsButton is
// given a role.
void applyInfoButtonSettings (BarButton& button)
{
    button.setFilled();
    button.enableRoleColours();
    button.setAdaptiveTextColour (true);
}

void applyExtraButtonSettings (BarButton& button)
{
    button.setFilled();
    button.setAdaptiveTextColour (true);
}
} // namespace

// Both slot names start as the default preset name, so the display has text before any slot view
// has loaded.
KolAudioProcessorEditor::KolAudioProcessorEditor (KolAudioProcessor& kolProcessor)
    : murAaxAutomation::Editor (kolProcessor),
      audioProcessor (kolProcessor),
      manualButton ("MANUAL", getMediumFont (15)),
      websiteButton ("WEBSITE", getMediumFont (15)),
      shortcutsButton ("SHORTCUTS", getMediumFont (15)),
      channelModeButton ("STEREO", getMediumFont (15)),
      limiterModeButton ("SAFE", getMediumFont (15)),
      phaseButton ("PH 0", getMediumFont (15)),
      filterPlacementButton ("FILTERS: POST", getMediumFont (15)),
      previousPresetButton ("<", getMediumFont (18)),
      // Preset names may be in any script: the display's font falls back to system fonts.
      presetDisplay ("Default", orlenk::ui::getMediumFontWithFallback (17)),
      nextPresetButton (">", getMediumFont (18)),
      slotAButton ("A", getMediumFont (18)),
      slotBButton ("B", getMediumFont (18)),
      extraPanelButton ("+", getMediumFont (23)),
      presetManager (kolProcessor.getPresetManager()),
      slotPresetNames { KolAudioProcessor::defaultPresetName, KolAudioProcessor::defaultPresetName }
{
    // The trace file is process-wide, so a second editor finds it running and leaves it alone.
    kol::editor::startKeyTraceIfAsked();

    // A change of the preference in another open instance updates this editor's button.
    murUiShortcuts::loadPreference (audioProcessor.getUiShortcutsWord(), productName);
    shortcutSubscription.subscribe (audioProcessor.getUiShortcutsWord(), productName, audioProcessor.wrapperType,
                                    [this] { updateShortcutsButton(); });

    // These two are bound outside the attachment members, so releaseAttachments does not touch
    // them; teardown clears the delay control through endGestureAndClearHooks instead.
    murAaxAutomation::attachParameter (limiterModeButton, audioProcessor.getParameterTree(), kol::params::limiterButton);
    murAaxAutomation::attachParameter (msDelayControl, audioProcessor.getParameterTree(), kol::params::msDelayForPhase);

    // Set before any child is built, so children without their own look-and-feel draw with it;
    // teardown detaches it last.
    setLookAndFeel (&phatLookAndFeel);
    orlenk::ui::loadEmbeddedTypefaces();

    // Must precede loadSlotView below, whose fallback baseline reads the live values through
    // compareParams.
    cacheParameterPointers();
    audioProcessor.addChangeListener (this);

    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    // Owned here and removed in teardown before it is reset, so the component never keeps a
    // dangling listener.
    keyListener = std::make_unique<InfoKeyListener> (*this);
    addKeyListener (keyListener.get());

    backgroundImage = imageFromResource ("PEDALS_BG_png");

    // What a host's window holds beyond the editor continues the background's right edge.
    if (backgroundImage.isValid())
        setColour (juce::ResizableWindow::backgroundColourId,
                   backgroundImage.getPixelAt (backgroundImage.getWidth() - 1, backgroundImage.getHeight() / 2));
    // Loaded before buildPedal, which hands them to the LED and the footswitch.
    ledOnImage = imageFromResource ("YIT_PEDALS_OD_LED_png");
    footswitchImage = imageFromResource ("QEV_PEDALS_CMP_TOGGLE_png");

    // Each build step adds its children in front of earlier ones, so the overlays lie above the
    // pedal and panels. The preset bar comes after the overlays it refers to.
    buildPedal();
    buildInfoPanel();
    buildExtraPanel();
    buildTopBar();
    buildOverlays();
    buildPresetBar();
    // The slot buttons' right-click lambdas call menuHooks.showSlotMenu, which stays empty, and
    // the click does nothing, until this menu installs its hooks.
    slotMenu = std::make_unique<kol::editor::EditorSlotMenu> (*this);

    refreshEditorState();

    // Reset after refreshEditorState so both views start unloaded, with hasBaseline false, before
    // the two slots are read.
    for (auto& view : slotViews)
        view = {};

    loadSlotView (0);
    loadSlotView (1);

    // When the active slot had no tree to load, its name is fetched separately and a baseline is
    // captured in the processor and copied.
    if (! slotViews[(size_t) activeSlot].hasBaseline)
    {
        fetchSlotPresetName (activeSlot);
        ensureSlotBaseline (activeSlot);
    }

    updatePresetDisplay();

    // Counts start at -1 and must be read before the channel-mode button's label is set from them.
    readChannelCounts (inputChannelCount, outputChannelCount);
    updateChannelModeButton();

    // Sized only after every child exists, so the layout places all of them.
    setSize (editorWidth, editorHeight);
    syncFromParameters();

    // Seeded with the current time so the first meter step measures from construction rather than
    // from zero.
    lastMeterTickMs = orlenk::ui::nowMs();
    startTimer (timerIntervalMs);
    // One tick now, so the first frame shows current state instead of waiting one 16 ms interval.
    timerCallback();
}

void KolAudioProcessorEditor::buildPedal()
{
    setupMainKnob (driveKnob);
    driveAttachment = makeSliderAttachment (kol::params::kolDriveDb, driveKnob);
    setDoubleClickToDefault (driveKnob, kol::params::kolDriveDb);

    setupMainKnob (amountKnob);
    amountAttachment = makeSliderAttachment (kol::params::kolAmount, amountKnob);
    setDoubleClickToDefault (amountKnob, kol::params::kolAmount);

    setupMainKnob (frequencyKnob);
    frequencyAttachment = makeSliderAttachment (kol::params::kolFreq, frequencyKnob);
    setDoubleClickToDefault (frequencyKnob, kol::params::kolFreq);

    addAndMakeVisible (inputSlider);
    inputSlider.setLabelFontHeight (16);
    inputAttachment = makeSliderAttachment (kol::params::inputGain, inputSlider);

    addAndMakeVisible (outputSlider);
    outputSlider.setLabelFontHeight (16);
    outputAttachment = makeSliderAttachment (kol::params::outputGain, outputSlider);

    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    // Each meter sits behind its slider, so the slider draws over it.
    inputMeter.toBehind (&inputSlider);
    outputMeter.toBehind (&outputSlider);
    // The level lambdas capture this; teardown clears the sources before the rest is taken apart.
    // metersActive gates whether a source reads at all.
    inputMeter.setSources ([this] { return audioProcessor.getInputMeterLevel(); }, [this] { return metersActive; });
    outputMeter.setSources ([this] { return audioProcessor.getOutputMeterLevel(); }, [this] { return metersActive; });

    addAndMakeVisible (ledImage);
    ledImage.setImage (ledOnImage);
    // The LED passes clicks through to whatever lies beneath it.
    ledImage.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (bypassSwitch);
    bypassSwitch.onImage = footswitchImage;
    bypassSwitch.offImage = footswitchImage;
    bypassSwitch.drawOnlyWhenDown = true;
    bypassAttachment = makeButtonAttachment (kol::params::bypassOn, bypassSwitch);
}

void KolAudioProcessorEditor::buildInfoPanel()
{
    for (auto* panel : { &extraPanel, &infoPanel })
    {
        addChildComponent (panel);
        panel->setOpaque (false);
        panel->setVisible (false);
    }

    addAndMakeVisible (infoPanelHitArea);
    infoPanelHitArea.setButtonText ({});

    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                     juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        infoPanelHitArea.setColour (id, juce::Colours::transparentBlack);

    // With focus refused, a click on the hit area leaves keyboard focus with the editor, which
    // grabs it on clicks.
    infoPanelHitArea.setWantsKeyboardFocus (false);
    hitboxLookAndFeel = std::make_unique<orlenk::ui::OrlenkHitboxLNF>();
    // Owned by the editor and detached in teardown before hitboxLookAndFeel is reset.
    infoPanelHitArea.setLookAndFeel (hitboxLookAndFeel.get());
    infoPanelHitArea.onClick = [this] { toggleInfoPanel(); };

    for (auto* button : { &manualButton, &websiteButton, &shortcutsButton })
    {
        infoPanel.addAndMakeVisible (button);
        // The editor's buttonClicked answers these buttons; teardown removes the listener.
        button->addListener (this);
        applyInfoButtonSettings (*button);
    }

    shortcutsButton.getProperties().set (orlenk::ui::properties::role, orlenk::ui::properties::shortcutRole);
    // Run after the role is set, so the label and colour use it.
    updateShortcutsButton();
}

void KolAudioProcessorEditor::buildExtraPanel()
{
    extraPanel.addAndMakeVisible (channelModeButton);
    channelModeButton.addListener (this);
    channelModeButton.setClickingTogglesState (true);
    channelModeButton.setFilled();
    channelModeButton.justification = juce::Justification::centred;
    channelModeButton.setCornerRadius (12.0f);
    channelModeButton.setRoundedCorners (true, true, true, true);
    channelModeButton.disableHoverHighlight();
    channelModeAttachment = makeButtonAttachment (kol::params::channelMode, channelModeButton);

    extraPanel.addAndMakeVisible (limiterModeButton);
    limiterModeButton.addListener (this);
    applyExtraButtonSettings (limiterModeButton);
    limiterModeButton.getProperties().set (orlenk::ui::properties::role, "limiter");

    extraPanel.addAndMakeVisible (phaseButton);
    phaseButton.addListener (this);
    phaseButton.setClickingTogglesState (true);
    applyExtraButtonSettings (phaseButton);
    phaseAttachment = makeButtonAttachment (kol::params::wetPolarity, phaseButton);

    extraPanel.addAndMakeVisible (msDelayControl);
    bindDelayControl();

    extraPanel.addAndMakeVisible (filterPlacementButton);
    filterPlacementButton.addListener (this);
    filterPlacementButton.setClickingTogglesState (true);
    applyExtraButtonSettings (filterPlacementButton);
    filterPlacementAttachment = makeButtonAttachment (kol::params::filterButton, filterPlacementButton);

    using Mode = orlenk::ui::SmallKnobTextOverlay::ValueMode;
    // Holds references, so assigning k.attachment in the loop stores into the editor's own
    // attachment members, not into a copy.
    struct SmallKnob
    {
        juce::Slider& knob;
        const char* suffix;
        const char* parameterId;
        std::unique_ptr<SliderAttachment>& attachment;
        orlenk::ui::SmallKnobTextOverlay& overlay;
        const char* name;
        Mode mode;
    };

    for (auto& k : { SmallKnob { hpfKnob, "Hz", kol::params::hpfHz, hpfAttachment, hpfValueOverlay, "hpf", Mode::frequency },
                     SmallKnob { mixKnob, "%", kol::params::globalMix, mixAttachment, mixValueOverlay, "mix", Mode::percent },
                     SmallKnob { lpfKnob, "Hz", kol::params::lpfHz, lpfAttachment, lpfValueOverlay, "lpf", Mode::frequency } })
    {
        setupSmallKnob (k.knob);
        k.knob.setLookAndFeel (&orlenk::ui::whiteSmallKnobLnf());
        k.knob.setTextValueSuffix (k.suffix);
        k.attachment = makeSliderAttachment (k.parameterId, k.knob);
        setDoubleClickToDefault (k.knob, k.parameterId);
        extraPanel.addAndMakeVisible (k.knob);
        bindValueOverlay (k.overlay, k.knob, k.name, k.mode);
    }

    // Set after makeSliderAttachment, whose JUCE attachment installs the parameter's own text
    // function; set earlier they would be replaced. The mix knob keeps the parameter's text.
    hpfKnob.textFromValueFunction = [] (double hz) { return kol::editor::highPassText (hz); };
    lpfKnob.textFromValueFunction = [] (double hz) { return kol::editor::lowPassText (hz); };

    bindSmallKnobHooks (hpfKnob, hpfValueOverlay);
    bindSmallKnobHooks (mixKnob, mixValueOverlay);
    bindSmallKnobHooks (lpfKnob, lpfValueOverlay);

    extraPanel.addAndMakeVisible (versionLabel);
    versionLabel.setText ("KOL v" + versionText, juce::dontSendNotification);
    versionLabel.setFont (getBoldFont (16));
    versionLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);
}

void KolAudioProcessorEditor::buildTopBar()
{
    addBarButton (previousPresetButton, false);
    addBarButton (nextPresetButton, false);

    for (auto* button : { &previousPresetButton, &nextPresetButton })
    {
        button->forceLightText = true;
        // The stepping buttons refuse focus so keyboard focus stays with the editor.
        button->setWantsKeyboardFocus (false);
    }

    addBarButton (presetDisplay, false);
    presetDisplay.justification = juce::Justification::centred;
    presetDisplay.forceLightText = true;
    // Reacts on press, not on release.
    presetDisplay.setTriggeredOnMouseDown (true);

    addBarButton (slotAButton, false);
    addBarButton (slotBButton, false);
    const auto isStateA = audioProcessor.isSlotAActive();
    slotAButton.setSelected (isStateA);
    slotBButton.setSelected (! isStateA);
    // The selection comes from the processor, so a reopened editor shows the slot that is active
    // in the processor.
    activeSlot = isStateA ? 0 : 1;
    // The guard matters because the hooks stay empty until a menu installs them and are cleared in
    // teardown.
    slotAButton.onRightClick = [this] (const juce::MouseEvent&) { if (menuHooks.showSlotMenu) menuHooks.showSlotMenu (0, slotAButton); };
    slotBButton.onRightClick = [this] (const juce::MouseEvent&) { if (menuHooks.showSlotMenu) menuHooks.showSlotMenu (1, slotBButton); };

    addBarButton (extraPanelButton, true);
    // extraPanelButton is added as a toggling button, so its new toggle state is the panel's
    // visibility.
    extraPanelButton.onClick = [this] { setExtraPanelVisible (extraPanelButton.getToggleState()); };

    for (auto* button : { &previousPresetButton, &nextPresetButton, &presetDisplay, &slotAButton, &slotBButton, &extraPanelButton })
    {
        button->hoverFill = true;
        button->setCornerRadius (12.0f);
        button->setRoundedCorners (true, true, true, true);
    }

    // The display stays square between the previous and next buttons; the two loops below round
    // only the outer side of each pair, so each group reads as one joined control.
    presetDisplay.setCornerRadius (0.0f);
    presetDisplay.setRoundedCorners (false, false, false, false);

    for (auto* button : { &previousPresetButton, &slotAButton })
        button->setRoundedCorners (true, false, false, true);

    for (auto* button : { &nextPresetButton, &slotBButton })
        button->setRoundedCorners (false, true, true, false);
}

void KolAudioProcessorEditor::buildOverlays()
{
    for (auto* overlay : { &bypassDimOverlay, &presetFlashOverlay, &buttonFlashOverlay })
    {
        overlay->setVisible (true);
        addAndMakeVisible (overlay);
        overlay->setVisible (false);
    }

    // The dim lets clicks through to the controls beneath it.
    bypassDimOverlay.setInterceptsMouseClicks (false, false);
    bypassDimOverlay.setWantsKeyboardFocus (true);
    bypassDimOverlay.colour = juce::Colours::black;
    bypassDimOverlay.cornerRadius = 0.0f;

    presetFlashOverlay.colour = juce::Colours::white;
    presetFlashOverlay.cornerRadius = 0.0f;
    presetFlashOverlay.corners = { false, false, false, false };
}

void KolAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Stretched to fill the whole editor; with no image nothing is drawn here.
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}

// The path is turned into a full page address by makerPage before the platform helper opens it.
void KolAudioProcessorEditor::openLink (const juce::String& path) const
{
    kol::platform::openLinkInBrowser (kol::editor::makerPage (path));
}
