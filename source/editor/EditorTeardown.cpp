// The destructor: takes the window apart so that no timer, posted task, listener, callback or
// animation reaches a half-destroyed editor, on the message thread or any other.

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"

namespace
{
// The calling thread may touch components: it is the message thread or holds the message lock.
bool hasMessageThreadAccess()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->currentThreadHasLockedMessageManager();
}
} // namespace

// A drag still held when the window closes ends here, so the host sees its gesture closed.
void KolAudioProcessorEditor::endHeldDrags()
{
    for (juce::Slider* slider : { static_cast<juce::Slider*> (&driveKnob), static_cast<juce::Slider*> (&amountKnob),
                                  static_cast<juce::Slider*> (&frequencyKnob), static_cast<juce::Slider*> (&inputSlider),
                                  static_cast<juce::Slider*> (&outputSlider), static_cast<juce::Slider*> (&hpfKnob),
                                  static_cast<juce::Slider*> (&mixKnob), static_cast<juce::Slider*> (&lpfKnob) })
    {
        if (slider->isMouseButtonDown())
        {
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            const auto now = juce::Time::getCurrentTime();
            slider->juce::Slider::mouseUp (juce::MouseEvent (source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, slider, slider,
                                                             now, {}, now, 1, true));
        }
    }
}

void KolAudioProcessorEditor::releaseAttachments()
{
    forEachAttachment ([] (auto& attachment) { attachment.reset(); });
}

void KolAudioProcessorEditor::clearControlCallbacks()
{
    extraPanelButton.onClick = nullptr;
    infoPanelHitArea.onClick = nullptr;
    slotAButton.onRightClick = nullptr;
    slotBButton.onRightClick = nullptr;

    for (auto* knob : { &hpfKnob, &mixKnob, &lpfKnob })
    {
        knob->onDragStart = nullptr;
        knob->onValueChange = nullptr;
        knob->onDragEnd = nullptr;
    }

    msDelayControl.endGestureAndClearHooks();

    for (auto* button : std::initializer_list<juce::Button*> {
             &previousPresetButton, &nextPresetButton, &presetDisplay, &slotAButton, &slotBButton,
             &extraPanelButton, &manualButton, &websiteButton, &shortcutsButton, &channelModeButton,
             &limiterModeButton, &phaseButton, &filterPlacementButton })
        button->removeListener (this);
}

KolAudioProcessorEditor::~KolAudioProcessorEditor()
{
    // Off the message thread the lock is taken before anything else is touched, and held until
    // every member and component base has been destroyed; a thread that already holds it counts as
    // the message thread.
    acquireTeardownLock();

    // Before anything else under the lock, so no other instance calls back into this editor while
    // it comes apart; the registry is only ever touched with message-thread access.
    shortcutSubscription.unsubscribe();

    const auto access = hasMessageThreadAccess();
    editorClosing = true;

    if (access)
        setGlobalMouseCloserActive (false);
    else
        globalMouseCloserRegistered = false;

    inputMeter.clearSources();
    outputMeter.clearSources();

    if (access)
    {
        stopTimer();
        cancelPendingUpdate();
        panelAnimator.cancelAllAnimations (true);
        clearControlCallbacks();
        endHeldDrags();
        releaseAttachments();

        if (menuHooks.closePresetMenu)
            menuHooks.closePresetMenu();

        if (menuHooks.closeSlotMenu)
            menuHooks.closeSlotMenu();

        // On the message thread itself the filter knobs' text lines go back to their names.
        if (juce::MessageManager::existsAndIsCurrentThread())
            for (auto* overlay : { &hpfValueOverlay, &mixValueOverlay, &lpfValueOverlay })
                overlay->resetToIdle();

        // The open boxes and any still fading out after a close.
        trackedCallouts.emplace_back (presetCallout);
        trackedCallouts.emplace_back (slotMenuCallout);

        for (auto& callout : trackedCallouts)
        {
            if (auto* box = callout.getComponent())
            {
                box->removeComponentListener (this);
                box->setLookAndFeel (nullptr);
            }
        }

        trackedCallouts.clear();

        for (auto& overlay : overlayStack)
        {
            overlay->setLookAndFeel (nullptr);
            removeChildComponent (overlay.get());
        }

        overlayStack.clear();
        restackOverlays();
    }
    else
    {
        // No message manager: drop only what the editor owns, never touching the framework's lists
        // on behalf of other components.
        presetCallout = nullptr;
        slotMenuCallout = nullptr;
        trackedCallouts.clear();
        releaseAttachments();
        msDelayControl.endGestureAndClearHooks();

        for (auto& overlay : overlayStack)
            overlay->setLookAndFeel (nullptr);

        overlayStack.clear();
        topOverlay = nullptr;
        overlayCount = 0;
    }

    menuHooks = {};
    audioProcessor.removeChangeListener (this);

    if (access)
        removeKeyListener (keyListener.get());

    keyListener.reset();

    // Every look-and-feel is detached before it goes, with access or without.
    for (auto* knob : { &hpfKnob, &mixKnob, &lpfKnob })
        knob->setLookAndFeel (nullptr);

    infoPanelHitArea.setLookAndFeel (nullptr);
    hitboxLookAndFeel.reset();
    setLookAndFeel (nullptr);
}
