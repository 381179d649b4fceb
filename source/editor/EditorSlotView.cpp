// The two compare slots as the editor shows them: preset names, dirty flags and baselines copied
// from the processor, the A/B selection, and the preset display's text.

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"

namespace
{
// Keeps the text after the last slash: "Factory/Warm" gives "Warm"; "Warm" and a trailing-slash
// "Factory/" come back unchanged.
juce::String shortPresetName (const juce::String& presetId)
{
    const auto slash = presetId.lastIndexOfChar ('/');

    if (slash >= 0 && slash < presetId.length() - 1)
        return presetId.substring (slash + 1);

    return presetId;
}
} // namespace

// The processor's slot wins: the A/B buttons and activeSlot are set from it whether or not it
// changed.
void KolAudioProcessorEditor::followActiveSlot()
{
    const auto processorSlot = audioProcessor.getActiveSlot();
    const auto switched = processorSlot != activeSlot;

    activeSlot = processorSlot;
    slotAButton.setSelected (activeSlot == 0);
    slotBButton.setSelected (activeSlot == 1);

    // Both views are re-read: the restore that switched the slot replaced both slots.
    for (int slot = 0; slot < 2; ++slot)
    {
        if (switched)
            slotViews[(size_t) slot].hasBaseline = false;

        refreshSlotView (slot);
    }
}

// Fails for a slot other than 0 or 1, or when the processor gives no tree; the tree serves only as
// that check. On success the name, baseline and dirty flag all come from the processor.
bool KolAudioProcessorEditor::loadSlotView (int slot)
{
    if (slot < 0 || slot > 1)
        return false;

    juce::ValueTree tree;

    if (! audioProcessor.getSlotTree (slot, tree))
        return false;

    juce::String names[2];
    audioProcessor.getSlotPresetNames (names[0], names[1]);
    const auto name = names[slot].trim();
    // A blank or whitespace-only stored name shows as the default preset name.
    slotPresetNames[(size_t) slot] = name.isNotEmpty() ? name : KolAudioProcessor::defaultPresetName;

    auto& view = slotViews[(size_t) slot];

    if (audioProcessor.hasSlotBaseline (slot))
    {
        const auto baseline = audioProcessor.getSlotBaseline (slot);
        // The copy writes into the 13-value array, so the processor's baseline must hold no more
        // than 13 values.
        std::copy (baseline.begin(), baseline.end(), view.baseline.begin());
    }
    else
    {
        // Parameter trees keep values in PARAM children, so the live values stand in.
        for (size_t i = 0; i < compareParams.size(); ++i)
            view.baseline[i] = compareParams[i] != nullptr ? compareParams[i]->getValue() : 0.0f;
    }

    view.hasBaseline = true;
    view.dirty = audioProcessor.isSlotDirty (slot);
    return true;
}

// Tries the slot's stored name, then the live tree's presetName property; when both are blank the
// name already held is kept.
void KolAudioProcessorEditor::fetchSlotPresetName (int slot)
{
    if (slot < 0 || slot > 1)
        return;

    juce::String names[2];
    audioProcessor.getSlotPresetNames (names[0], names[1]);

    if (const auto name = names[slot].trim(); name.isNotEmpty())
    {
        slotPresetNames[(size_t) slot] = name;
        return;
    }

    const auto liveName = audioProcessor.getParameterTree().state.getProperty ("presetName").toString().trim();

    if (liveName.isNotEmpty())
        slotPresetNames[(size_t) slot] = liveName;
}

// Fills a missing baseline, capturing one in the processor first if it has none; the display
// updates in every case.
void KolAudioProcessorEditor::ensureSlotBaseline (int slot)
{
    if (slot < 0 || slot > 1)
        return;

    auto& view = slotViews[(size_t) slot];

    if (! view.hasBaseline)
    {
        if (slotPresetNames[(size_t) slot].trim().isEmpty())
            slotPresetNames[(size_t) slot] = KolAudioProcessor::defaultPresetName;

        if (! audioProcessor.hasSlotBaseline (slot))
            audioProcessor.captureSlotBaseline (slot);

        const auto baseline = audioProcessor.getSlotBaseline (slot);
        std::copy (baseline.begin(), baseline.end(), view.baseline.begin());
        view.dirty = audioProcessor.isSlotDirty (slot);
        // Taken from the processor after capturing, so if capture left none the flag stays false
        // and the next call tries again.
        view.hasBaseline = audioProcessor.hasSlotBaseline (slot);
    }

    updatePresetDisplay();
}

// When the full load fails the fields are read one by one; the baseline is copied only if the
// processor has one, otherwise the old values stay but hasBaseline is false.
void KolAudioProcessorEditor::refreshSlotView (int slot)
{
    if (slot < 0 || slot > 1)
        return;

    if (! loadSlotView (slot))
    {
        fetchSlotPresetName (slot);
        auto& view = slotViews[(size_t) slot];
        view.dirty = audioProcessor.isSlotDirty (slot);
        view.hasBaseline = audioProcessor.hasSlotBaseline (slot);

        if (view.hasBaseline)
        {
            const auto baseline = audioProcessor.getSlotBaseline (slot);
            std::copy (baseline.begin(), baseline.end(), view.baseline.begin());
        }
    }

    updatePresetDisplay();
    repaint();
}

void KolAudioProcessorEditor::updatePresetDisplay()
{
    auto id = slotPresetNames[(size_t) activeSlot].trim();

    if (id.isEmpty())
        id = KolAudioProcessor::defaultPresetName;

    auto name = shortPresetName (id);

    if (name.isEmpty())
        name = "Default";

    // A dirty active slot adds a marker: "Factory/Warm" shows as " Warm * ".
    if (slotViews[(size_t) activeSlot].dirty)
        name << " *";

    presetDisplay.setButtonText (" " + name + " ");
}

// Any slot other than 0 switches to B. The buttons and activeSlot change at once rather than
// waiting for the processor's change message.
void KolAudioProcessorEditor::switchToSlot (int slot)
{
    if (slot == 0)
        audioProcessor.switchToSlotA();
    else
        audioProcessor.switchToSlotB();

    slotAButton.setSelected (slot == 0);
    slotBButton.setSelected (slot == 1);
    activeSlot = slot;
    fetchSlotPresetName (slot);
    ensureSlotBaseline (slot);
    updatePresetDisplay();
}
