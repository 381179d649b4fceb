// The 16 ms refresh cycle: animations, the parameter-derived states compared with what is shown,
// the meters, the bypass look, and the slot changes announced by the processor.

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"
#include "ui/controls/AnimationClock.h"

using orlenk::ui::elapsedMs;

void KolAudioProcessorEditor::timerCallback()
{
    if (editorClosing)
        return;

    const auto now = orlenk::ui::nowMs();
    applyControlUpdates();
    tickAnimations (now);
    syncFromParameters();

    if (elapsedMs (now, lastMeterTickMs) >= (juce::uint32) timerIntervalMs)
        stepMeters (now);

    // Where the display's vertical blank does not arrive, what this tick changed is painted now.
    repaintFallback.tick (now);
}

// At most every 16 ms: the meters' source, the bus layout, the meters' steps.
void KolAudioProcessorEditor::stepMeters (juce::uint32 now)
{
    lastMeterTickMs = now;
    metersActive = audioProcessor.isAudioActive();

    int inputs = 0, outputs = 0;
    readChannelCounts (inputs, outputs);

    if (inputs != inputChannelCount || outputs != outputChannelCount)
    {
        inputChannelCount = inputs;
        outputChannelCount = outputs;
        updateChannelModeButton();
    }

    inputMeter.tick();
    outputMeter.tick();
}

// Values the host set on other threads (automation on the audio thread) reach the bound controls.
void KolAudioProcessorEditor::applyControlUpdates()
{
    forEachAttachment ([] (auto& attachment)
                       {
                           if (attachment != nullptr)
                               attachment->applyPendingUpdate();
                       });
}

void KolAudioProcessorEditor::tickAnimations (juce::uint32 now)
{
    infoPanelHitArea.tickHover (now);

    // Each overlay repaints only while its alpha moves, so a held dim costs nothing per tick.
    bypassDimOverlay.tick (now);
    presetFlashOverlay.tick (now);
    buttonFlashOverlay.tick (now);

    inputSlider.tick (now);
    outputSlider.tick (now);

    hpfValueOverlay.tick (now);
    mixValueOverlay.tick (now);
    lpfValueOverlay.tick (now);

    msDelayControl.tick (now);
}

void KolAudioProcessorEditor::syncFromParameters()
{
    const auto bypassed = kol::editor::isParameterOn (bypassParam);

    if (bypassed != shownBypass)
    {
        shownBypass = bypassed;
        ledImage.setVisible (! bypassed);

        if (bypassed != bypassDimShown)
        {
            showBypassDim (bypassed);
            restackChildren();
        }
    }

    const auto post = kol::editor::isParameterOn (filterPlacementParam);
    const auto flipped = kol::editor::isParameterOn (phaseFlipParam);

    if (post != shownFilterPost || flipped != shownPhaseFlip)
    {
        shownFilterPost = post;
        shownPhaseFlip = flipped;
        updatePhaseAndFilterButtons();
    }

    const auto limiterMode = currentLimiterMode();

    if (limiterMode != shownLimiterMode)
    {
        shownLimiterMode = limiterMode;
        updateLimiterButton();
    }

    const auto dualMono = kol::editor::isParameterOn (channelModeParam);

    if (dualMono != shownDualMono)
    {
        shownDualMono = dualMono;
        updateChannelModeButton();
    }

    if (activeSlot == 0 || activeSlot == 1)
    {
        const auto dirty = audioProcessor.isSlotDirty (activeSlot);
        auto& view = slotViews[(size_t) activeSlot];

        if (dirty != view.dirty)
        {
            view.dirty = dirty;
            updatePresetDisplay();
        }
    }
}

void KolAudioProcessorEditor::refreshEditorState()
{
    if (editorClosing)
        return;

    bypassDimOverlay.colour = juce::Colours::black;
    bypassDimOverlay.repaint();
    bypassDimOverlay.setInterceptsMouseClicks (false, false);

    for (juce::Component* c : { (juce::Component*) &bypassSwitch, (juce::Component*) &previousPresetButton,
                                (juce::Component*) &nextPresetButton, (juce::Component*) &presetDisplay,
                                (juce::Component*) &slotAButton, (juce::Component*) &slotBButton,
                                (juce::Component*) &extraPanelButton })
        c->setInterceptsMouseClicks (true, true);

    const auto bypassed = kol::editor::isParameterOn (bypassParam);
    bypassSwitch.setToggleState (bypassed, juce::dontSendNotification);
    ledImage.setVisible (! bypassed);
    showBypassDim (bypassed);
    restackChildren();
    repaint();
}

// Fades the dim over the pedal area in (from transparent) or out.
void KolAudioProcessorEditor::showBypassDim (bool bypassed)
{
    bypassDimShown = bypassed;

    if (bypassed)
        bypassDimOverlay.showPersistent (bypassDimAlpha);
    else
        bypassDimOverlay.fadeOut();
}

void KolAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (editorClosing)
        return;

    if (source == &audioProcessor && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        slotInfoChanged.store (true);
        triggerAsyncUpdate();
    }
}

void KolAudioProcessorEditor::handleAsyncUpdate()
{
    if (editorClosing || ! isShowing())
        return;

    if (! slotInfoChanged.exchange (false))
        return;

    // A host restore may have switched the active slot: follow it before applying names and flags.
    followActiveSlot();

    juce::String nameA, nameB;
    audioProcessor.getSlotPresetNames (nameA, nameB);

    if (nameA.isNotEmpty())
        slotPresetNames[0] = nameA;

    if (nameB.isNotEmpty())
        slotPresetNames[1] = nameB;

    for (int slot = 0; slot < 2; ++slot)
        slotViews[(size_t) slot].dirty = audioProcessor.isSlotDirty (slot);

    updatePresetDisplay();
    repaint();
}

// Also called when the host shows or hides the window (showingWatcher). Nothing runs while the
// editor does not show: no tick, no animation, no desktop-wide mouse watch; showing again applies
// whatever changed meanwhile and paints the whole editor afresh.
void KolAudioProcessorEditor::visibilityChanged()
{
    if (editorClosing)
        return;

    const auto showing = isShowing();
    setGlobalMouseCloserActive (showing && infoPanel.isVisible());

    if (showing)
    {
        updateChannelModeButton();
        startTimer (timerIntervalMs);
        lastMeterTickMs = orlenk::ui::nowMs();
        timerCallback();

        // A change announced while hidden is applied now.
        if (slotInfoChanged.load())
            handleAsyncUpdate();

        repaint();
    }
    else
    {
        stopTimer();
        panelAnimator.cancelAllAnimations (true);
    }
}

void KolAudioProcessorEditor::parentHierarchyChanged()
{
    visibilityChanged();
}
