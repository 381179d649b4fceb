// The editor's side of the preset bar: building the controller that runs the browser, loads and
// prompts, and what the editor does when a preset was loaded.

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"

void KolAudioProcessorEditor::buildPresetBar()
{
    presetBar = std::make_unique<PresetBarController> (
        audioProcessor, static_cast<PresetBarHost&> (*this),
        PresetBarParts { *this, previousPresetButton, presetDisplay, nextPresetButton, presetFlashOverlay,
                         *calloutLookAndFeel, presetCallout, this });

    menuHooks.togglePresetMenu = [this] { presetBar->togglePresetMenu(); };
    menuHooks.closePresetMenu = [this] { presetBar->closePresetMenu(); };
}

void KolAudioProcessorEditor::refreshPresetList()
{
    presetBar->getPresetList().refreshPresetList();
}

void KolAudioProcessorEditor::stepPreset (int direction)
{
    presetBar->stepPreset (direction);
}

bool KolAudioProcessorEditor::loadPreset (const juce::String& presetId)
{
    return presetBar->loadPreset (presetId);
}

void KolAudioProcessorEditor::closeSlotMenu()
{
    if (menuHooks.closeSlotMenu)
        menuHooks.closeSlotMenu();
}

void KolAudioProcessorEditor::presetLoaded()
{
    syncFromParameters();
    updateLimiterButton();
    updatePhaseAndFilterButtons();
    updateChannelModeButton();

    // Names, baselines and dirty flags as the processor's load left them, on its active slot.
    followActiveSlot();
}
