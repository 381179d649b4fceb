/*
 * Saves and restores the host state as a KOLStateV1 XML document. getStateInformation writes root
 * attributes: the active slot, bypass and shortcut flags, and for each slot its preset name, dirty
 * flag, baseline flag and comma-joined baseline. Each slot's blob goes as base64 text into a
 * STATE_A or STATE_B child. setStateInformation reads both slots through readSlotFromState and
 * lets a valid slot stand in for an invalid one. It applies the active slot to the live
 * parameters, restores names, shortcuts, baselines and blobs, then recomputes the active slot's
 * mask against the live values.
 */
#include "processor/KolAudioProcessor.h"

#include "state/BoundedXml.h"
#include "state/HostStateDocument.h"
#include "state/ParameterTree.h"
#include "state/SlotIndex.h"

namespace
{
const char* flagText (bool flag) noexcept
{
    return flag ? "1" : "0";
}

juce::String slotAttribute (const char* name, int slotIndex)
{
    return juce::String (name) + (slotIndex == 0 ? "A" : "B");
}
} // namespace

juce::String KolAudioProcessor::joinSlotBaseline (int slotIndex) const
{
    // The values are joined with commas in compareOrder, the form readBaselineText parses back.
    juce::StringArray pieces;

    for (const auto value : getSlotBaseline (slotIndex))
        pieces.add (juce::String (value, 9));

    return pieces.joinIntoString (",");
}

void KolAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Held throughout, so that no switch or restore lands between reading the active slot and
    // storing the live state into it.
    const juce::ScopedLock operation (slotOperationLock);

    juce::XmlElement root (kol::state::stateDocumentTag);
    const auto activeSlot = getActiveSlot();
    const auto* bypass = parameters.getParameter (kol::params::bypassOn);

    root.setAttribute ("isStateA", flagText (activeSlot == 0));
    root.setAttribute ("globalBypassOn", flagText (bypass != nullptr && bypass->getValue() >= 0.5f));
    root.setAttribute ("uiShortcutsEnabled", flagText ((uiShortcutsEnabled.load() & 1u) != 0));

    juce::MemoryBlock live;
    // The live state is stored into the active slot first, so the document holds what is currently
    // heard. An empty capture keeps the old blob.
    captureCurrentState (live);

    if (live.getSize() > 0)
    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        slotStates[(size_t) activeSlot] = live;
    }

    // Both blobs are copied out under the spin lock and encoded after it is released.
    std::array<juce::MemoryBlock, numSlots> blobs;

    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);

        for (size_t slot = 0; slot < blobs.size(); ++slot)
            kol::state::copyBlob (slotStates[slot], blobs[slot]);
    }

    juce::String nameA, nameB;
    getSlotPresetNames (nameA, nameB);

    root.setAttribute ("slotPresetA", nameA);
    root.setAttribute ("slotPresetB", nameB);

    for (int slot = 0; slot < numSlots; ++slot)
        root.setAttribute (slotAttribute ("slotDirty", slot), flagText (isSlotDirty (slot)));

    for (int slot = 0; slot < numSlots; ++slot)
        root.setAttribute (slotAttribute ("slotHasBaseline", slot), flagText (hasSlotBaseline (slot)));

    root.setAttribute ("slotBaselineA01", joinSlotBaseline (0));
    root.setAttribute ("slotBaselineB01", joinSlotBaseline (1));

    for (int slot = 0; slot < numSlots; ++slot)
        root.createNewChildElement (slotAttribute ("STATE_", slot))->addTextElement (blobs[(size_t) slot].toBase64Encoding());

    root.setAttribute ("pluginVersion", kol::state::pluginVersionText);

    copyXmlToBinary (root, destData);
}

void KolAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Null, empty or oversized data, a wrong root tag, or two unusable slots leave the current
    // state untouched.
    if (data == nullptr || sizeInBytes < 1 || (size_t) sizeInBytes > kol::state::maxStateDocumentBytes)
        return;

    const auto root = kol::state::parseBoundedXmlFromBinary (data, (size_t) sizeInBytes);

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (kol::state::stateDocumentTag))
        return;

    std::array<CompareSlot, numSlots> slots { kol::state::readSlotFromState (*root, parameters, 0),
                                              kol::state::readSlotFromState (*root, parameters, 1) };

    if (! slots[0].valid && ! slots[1].valid)
        return;

    // isStateA defaults to true. When one slot is unusable, the other fills both and becomes
    // active; for example, only B valid gives two copies of B with B active.
    auto activeA = root->getBoolAttribute ("isStateA", true);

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
    // The lock is taken only after parsing and slot reading are done.
    const juce::ScopedLock operation (slotOperationLock);

    // If the active blob does not apply, nothing else from the document is taken over.
    if (! applyBlobToLiveState (slots[(size_t) activeSlot].stateBlob))
        return;

    setSlotPresetNames (slots[0].presetName, slots[1].presetName);

    const auto shortcuts = root->hasAttribute ("uiShortcutsEnabled")
                               ? kol::state::parseLeadingInteger (root->getStringAttribute ("uiShortcutsEnabled"))
                               : 1;
    auto word = uiShortcutsEnabled.load();

    // While the stored word has its 2 bit set, the loop does not run and the word is kept.
    // Otherwise it becomes 1 or 0 from the document, with 1 when the attribute is absent.
    while ((word & 2u) == 0 && ! uiShortcutsEnabled.compare_exchange_weak (word, shortcuts != 0 ? 1u : 0u))
    {
    }

    for (size_t slot = 0; slot < slots.size(); ++slot)
    {
        for (size_t i = 0; i < slotBaselines[slot].size(); ++i)
            slotBaselines[slot][i].store (kol::state::clampProportion (slots[slot].baseline[i]), std::memory_order_relaxed);

        // Every slot is given a baseline, since readSlotFromState falls back to the stored values
        // when the document has none.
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
    updateSlotDirtyMask (activeSlot);
    clearProgrammaticChangeHold();

    // Bypass is set only when the document carries it, and last, since slot applies keep the live
    // bypass.
    if (root->hasAttribute ("globalBypassOn"))
        if (auto* bypass = parameters.getParameter (kol::params::bypassOn))
            bypass->setValueNotifyingHost (root->getBoolAttribute ("globalBypassOn", false) ? 1.0f : 0.0f);

    markSlotStateChanged();
}
