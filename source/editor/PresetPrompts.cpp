// The preset bar's prompts: the name dialog and overwrite question of a save, the delete question,
// and the notices that report what went wrong.

#include "editor/PresetBarController.h"

#include "processor/KolAudioProcessor.h"
#include "state/PresetManager.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/PresetNameDialog.h"

namespace
{
// Shared by a name that the dialog's validation rejects and by save code 1 from the manager.
const juce::String invalidNameTitle { "Invalid Name" };
const juce::String invalidNameMessage { "This preset name can't be used. Please choose another name." };
const juce::String saveFailedMessage { "We couldn't save your preset. Please try again." };
const juce::String deleteTitle { "Delete Preset" };
} // namespace

void PresetBarController::promptSavePreset()
{
    presetList.refreshIfNotLoaded();

    // The answer arrives later through a weak reference to the controller, so a closed editor
    // ignores it.
    MurDialog::showPresetName (&parts.editor, "Save Preset", "Enter a name for the new preset",
                               suggestedPresetName (host.getActivePresetId()),
                               [weak = self] (int result, const juce::String& text)
                               {
                                   if (auto* c = weak.get())
                                       c->savePresetNamed (result, text);
                               });
}

void PresetBarController::savePresetNamed (int result, const juce::String& text)
{
    // Any answer other than 1 counts as cancel and only repaints.
    if (result != 1)
    {
        parts.editor.repaint();
        return;
    }

    juce::String error;
    // An empty result means validatePresetName rejected the text.
    const auto name = PresetManager::validatePresetName (text, error);

    if (name.isEmpty())
    {
        showNotice (invalidNameTitle, invalidNameMessage);
        parts.editor.repaint();
        return;
    }

    // Checks the user folder for the trimmed name plus the preset extension. A match asks first,
    // and the save then happens only in the answer's callback, which captures the name by value.
    if (manager != nullptr && manager->getUserFolder().getChildFile (name.trim() + PresetManager::presetExtension).existsAsFile())
    {
        MurDialog::showConfirm (&parts.editor, "Overwrite Preset", "\"" + name + "\" already exists. Overwrite it?",
                                "OVERWRITE", "CANCEL",
                                [weak = self, name] (int answer)
                                {
                                    if (auto* c = weak.get())
                                    {
                                        if (answer == 1)
                                            c->storeUserPreset (name);

                                        c->parts.editor.repaint();
                                    }
                                });
        return;
    }

    storeUserPreset (name);
    parts.editor.repaint();
}

void PresetBarController::storeUserPreset (const juce::String& name)
{
    if (manager == nullptr)
        return;

    juce::String savedId;
    // saveUserPreset reports the id it saved under through savedId, and the success branch loads
    // that id.
    const auto saved = manager->saveUserPreset (name, savedId);

    // Code 0 refreshes the list before loading the saved id, so the new preset is already listed
    // when it loads.
    if (saved.code == 0)
    {
        presetList.refreshPresetList();
        loadPreset (savedId);
    }
    else if (saved.code == 1)
    {
        showNotice (invalidNameTitle, invalidNameMessage);
    }
    else if (saved.code >= 2 && saved.code <= 6)
    {
        // Codes 2 to 6 get one notice. Code 7 gets the same message under another title, and any
        // other code gets a title with an empty message.
        showNotice ("Preset not saved", saveFailedMessage);
    }
    else
    {
        showNotice ("Save Failed", saved.code == 7 ? saveFailedMessage : juce::String());
    }
}

void PresetBarController::promptDeletePreset()
{
    presetList.refreshIfNotLoaded();

    const auto id = host.getActivePresetId();

    if (id.isEmpty())
    {
        showNotice (deleteTitle, "No preset selected. Select a preset to delete.");
        return;
    }

    // Factory ids are refused before any question is asked, and the question uses the short name:
    // "User/Pad" asks about "Pad".
    if (isFactoryPresetId (id))
    {
        showNotice (deleteTitle, "Factory presets cannot be deleted.");
        return;
    }

    juce::String tag, name;

    if (! splitPresetId (id, tag, name))
        name = id;

    // The answer deletes the preset that the question names, whatever slot is active by then.
    MurDialog::showConfirm (&parts.editor, deleteTitle,
                            "Are you sure you want to permanently delete\n\"" + name + "\"?",
                            "Delete", "Cancel",
                            [weak = self, slot = processor.getActiveSlot(), id] (int result)
                            {
                                if (auto* c = weak.get())
                                    c->onDeletePresetConfirmed (result, slot, id);
                            });
}

void PresetBarController::onDeletePresetConfirmed (int result, int slot, const juce::String& presetId)
{
    if (result != 1)
    {
        parts.editor.repaint();
        return;
    }

    // deleteUserPreset succeeds when the file is gone afterwards (also when there was none) and
    // refuses files in the factory folder or outside the user folder.
    if (manager == nullptr || presetId.isEmpty() || ! manager->deleteUserPreset (presetId))
    {
        showNotice (deleteTitle, "We couldn't delete this preset. Please try again.");
        return;
    }

    // The list is re-read before the slot check, so the browser stops showing the deleted id.
    presetList.refreshPresetList();

    // The slot that named the deleted preset gets the default, unless it has moved on meanwhile.
    juce::String names[2];
    processor.getSlotPresetNames (names[0], names[1]);

    // Compares the slot's current name with the trimmed id, case-sensitively.
    if (names[slot] == presetId.trim())
        loadDefaultPresetIntoSlot (slot);

    parts.editor.repaint();
}

void PresetBarController::loadDefaultPresetIntoSlot (int slot)
{
    // The active slot goes through the normal load. Another slot has the default's file read and
    // stored into its compare slot without switching to it, and host.presetLoaded runs only when
    // both steps succeed.
    if (slot == processor.getActiveSlot())
    {
        loadPreset (KolAudioProcessor::defaultPresetName);
        return;
    }

    const auto tree = manager->readPresetFile (manager->resolvePresetId (KolAudioProcessor::defaultPresetName));

    if (! tree.isValid() || ! processor.getCompareSlots().storeSlotPreset (slot, tree, KolAudioProcessor::defaultPresetName))
    {
        showLoadFailedNotice();
        return;
    }

    host.presetLoaded();
}
