// Previous and next: the presets on disk in the manager's order, stepped with wrap-around from the
// active slot's preset, and the load of the chosen one into the active slot.

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"
#include "state/PresetManager.h"

void KolAudioProcessorEditor::refreshPresetList()
{
    // When there is no manager, the list stays empty and presetListLoaded stays false, so
    // stepPreset tries again next time.
    presetList.clearQuick();

    if (presetManager != nullptr)
    {
        presetList = presetManager->listPresets();
        presetListLoaded = true;
    }
}

void KolAudioProcessorEditor::stepPreset (int direction)
{
    if (! presetListLoaded)
        refreshPresetList();

    if (presetManager == nullptr || presetList.isEmpty())
        return;

    auto currentId = slotPresetNames[(size_t) activeSlot].trim();

    // An empty slot name starts from the first preset; a name not found in the list also leaves
    // the index at 0.
    if (currentId.isEmpty())
        currentId = presetList[0];

    auto index = 0;

    for (int i = 0; i < presetList.size(); ++i)
    {
        if (presetList[i].equalsIgnoreCase (currentId))
        {
            index = i;
            break;
        }
    }

    const auto n = presetList.size();
    // Wraps around. With 5 presets, index 0 and direction -1 gives (0 + 5 - 1) % 5 = 4, and index
    // 4 stepping forward gives 0. A direction of 0 steps forward.
    loadPreset (presetList[(index + n + (direction < 0 ? -1 : 1)) % n]);
}

bool KolAudioProcessorEditor::loadPreset (const juce::String& presetId)
{
    if (presetManager == nullptr)
        return false;

    if (menuHooks.closePresetMenu)
        menuHooks.closePresetMenu();

    auto id = presetId.trim();

    // An empty id falls back to the processor's default preset name.
    if (id.isEmpty())
        id = KolAudioProcessor::defaultPresetName;

    // If the load fails, the slot name, baseline and display are left untouched.
    if (! presetManager->loadPresetFile (presetManager->resolvePresetId (id)))
        return false;

    slotPresetNames[(size_t) activeSlot] = id;
    audioProcessor.setSlotPresetName (activeSlot, id);

    syncFromParameters();
    updateLimiterButton();
    updatePhaseAndFilterButtons();
    updateChannelModeButton();

    presetFlashOverlay.setBounds (presetDisplay.getBounds());
    presetFlashOverlay.toFront (false);
    // The flash is placed over the display and raised; an open dialog is then pushed back in front
    // of it.
    presetFlashOverlay.flash (50, 300, 0.4f);

    if (overlayCount > 0 && topOverlay != nullptr)
        topOverlay->toFront (true);

    auto& view = slotViews[(size_t) activeSlot];
    // The view's baseline flag is cleared before the capture, so ensureSlotBaseline takes the
    // freshly loaded state.
    view.hasBaseline = false;
    audioProcessor.captureSlotBaseline (activeSlot);
    ensureSlotBaseline (activeSlot);
    return true;
}
