/*
 * Writes and reads the host state document that carries both compare slots. createStateDocument
 * first stores the live state into the active slot. It then writes the flags, the preset names
 * without XML-forbidden characters, the dirty and baseline marks, the comma-joined baselines, and
 * each slot's blob as Base64 text in a STATE_A or STATE_B child. restoreStateDocument reads both
 * slots and fills a damaged one from the other. It applies the active slot's blob under the
 * operation lock, and only after that succeeds does it overwrite names, baselines, marks and
 * stored blobs.
 */
#include "state/CompareSlots.h"

#include "state/CompareSlot.h"
#include "state/HostStateDocument.h"
#include "state/ParameterTree.h"
#include "state/SlotIndex.h"

namespace kol::state
{
namespace
{
const char* flagText (bool flag) noexcept
{
    return flag ? "1" : "0";
}

juce::String slotAttribute (const char* name, int slotIndex)
{
    // Index 0 gives "A" and any other index gives "B", so ("slotDirty", 1) gives "slotDirtyB".
    return juce::String (name) + (slotIndex == 0 ? "A" : "B");
}

// XML 1.0 has no form for control characters other than tab, line feed and carriage return (the
// framework would write "&#1;", which the reader refuses, and the whole document with it).
juce::String withoutXmlForbiddenCharacters (const juce::String& text)
{
    juce::String result;

    for (auto character : text)
        if (character >= 0x20 || character == '\t' || character == '\n' || character == '\r')
            result += character;

    return result;
}
} // namespace

juce::String CompareSlots::joinSlotBaseline (int slotIndex) const
{
    juce::StringArray pieces;

    for (const auto value : getSlotBaseline (clampSlotIndex (slotIndex)))
        pieces.add (juce::String (value, 9));

    return pieces.joinIntoString (",");
}

std::unique_ptr<juce::XmlElement> CompareSlots::createStateDocument (bool shortcutsEnabled)
{
    // Held throughout, so that no switch or restore lands between reading the active slot and
    // storing the live state into it.
    const juce::ScopedLock operation (slotOperationLock);

    auto root = std::make_unique<juce::XmlElement> (stateDocumentTag);
    const auto activeSlot = getActiveSlot();
    const auto* bypass = parameters.getParameter (kol::params::bypassOn);

    root->setAttribute ("isStateA", flagText (activeSlot == 0));
    // A normalised bypass value of 0.5 or more counts as on; a missing bypass parameter writes
    // "0".
    root->setAttribute ("globalBypassOn", flagText (bypass != nullptr && bypass->getValue() >= 0.5f));
    root->setAttribute ("uiShortcutsEnabled", flagText (shortcutsEnabled));

    juce::MemoryBlock live;
    captureCurrentState (live);

    // An empty capture leaves the active slot's stored blob as it was.
    if (live.getSize() > 0)
    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        slotStates[(size_t) activeSlot] = live;
    }

    // The blobs are copied under the spin lock so that the Base64 encoding below runs outside it.
    std::array<juce::MemoryBlock, numSlots> blobs;

    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);

        for (size_t slot = 0; slot < blobs.size(); ++slot)
            copyBlob (slotStates[slot], blobs[slot]);
    }

    juce::String nameA, nameB;
    getSlotPresetNames (nameA, nameB);

    root->setAttribute ("slotPresetA", withoutXmlForbiddenCharacters (nameA));
    root->setAttribute ("slotPresetB", withoutXmlForbiddenCharacters (nameB));

    for (int slot = 0; slot < numSlots; ++slot)
        root->setAttribute (slotAttribute ("slotDirty", slot), flagText (isSlotDirty (slot)));

    for (int slot = 0; slot < numSlots; ++slot)
        root->setAttribute (slotAttribute ("slotHasBaseline", slot), flagText (hasSlotBaseline (slot)));

    root->setAttribute ("slotBaselineA01", joinSlotBaseline (0));
    root->setAttribute ("slotBaselineB01", joinSlotBaseline (1));

    for (int slot = 0; slot < numSlots; ++slot)
        root->createNewChildElement (slotAttribute ("STATE_", slot))->addTextElement (blobs[(size_t) slot].toBase64Encoding());

    root->setAttribute ("pluginVersion", pluginVersionText);
    return root;
}

bool CompareSlots::restoreStateDocument (const juce::XmlElement& root)
{
    // Both slots are parsed before slotOperationLock is taken.
    std::array<CompareSlot, numSlots> slots { readSlotFromState (root, parameters, 0),
                                              readSlotFromState (root, parameters, 1) };

    if (! slots[0].valid && ! slots[1].valid)
        return false;

    // A document without isStateA makes slot A active.
    auto activeA = root.getBoolAttribute ("isStateA", true);

    // A damaged slot becomes a copy of the usable one, and the usable slot becomes active whatever
    // isStateA says.
    if (! slots[0].valid)
    {
        slots[0] = slots[1];
        activeA = false;
    }
    else if (! slots[1].valid)
    {
        slots[1] = slots[0];
        activeA = true;
    }

    const auto activeSlot = activeA ? 0 : 1;
    const juce::ScopedLock operation (slotOperationLock);

    // Nothing of the slot bookkeeping has been touched yet, so a failed apply leaves the previous
    // names, baselines and blobs in place.
    if (! applyBlobToLiveState (slots[(size_t) activeSlot].stateBlob))
        return false;

    setSlotPresetNames (slots[0].presetName, slots[1].presetName);

    for (size_t slot = 0; slot < slots.size(); ++slot)
    {
        for (size_t i = 0; i < slotBaselines[slot].size(); ++i)
            slotBaselines[slot][i].store (clampProportion (slots[slot].baseline[i]), std::memory_order_relaxed);

        // Both slots are marked as having a baseline, whatever the document's slotHasBaseline
        // attributes say.
        slotHasBaseline[slot].store (true);
        slotDirtyMask[slot].store (slots[slot].dirtyMask);
        slotDirty[slot].store (slots[slot].dirty);
    }

    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        slotStates[0] = slots[0].stateBlob;
        slotStates[1] = slots[1].stateBlob;
    }

    isStateA.store (activeA);
    // The active slot's stored mask is recomputed against the parameters just applied, replacing
    // the document's mask for that slot.
    updateSlotDirtyMask (activeSlot);
    clearProgrammaticChangeHold();
    raiseChangeNotice();
    return true;
}
} // namespace kol::state
