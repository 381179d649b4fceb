/*
 * Keeps two A/B compare slots over the plugin's parameter tree. The active slot lives in the
 * parameter tree itself, and the other one lives as a blob in slotStates. switchToSlot captures
 * the live tree into the slot being left and replaces the live state with the target's blob. Each
 * slot also carries a preset name, a baseline of normalised values for the compare parameters, and
 * dirty flags measured against that baseline. Public operations take slotOperationLock, a
 * re-entrant juce::CriticalSection, so they can call each other. slotStateLock guards the blobs
 * and slotNameLock the names, and most changes end with the change-notice callback.
 */
#include "state/CompareSlots.h"

#include "state/ParameterTree.h"
#include "state/SlotIndex.h"

namespace kol::state
{
namespace
{
juce::String slotNameOrDefault (const juce::String& name)
{
    // A name that is empty or only white space is stored as defaultPresetName.
    auto trimmed = name.trim();
    return trimmed.isEmpty() ? juce::String (CompareSlots::defaultPresetName) : trimmed;
}
} // namespace

CompareSlots::CompareSlots (juce::AudioProcessorValueTreeState& parameterTree, std::function<void()> changeNotice)
    : parameters (parameterTree), raiseChangeNotice (std::move (changeNotice))
{
    slotPresetNames.fill (defaultPresetName);

    for (size_t i = 0; i < compareParameterIds.size(); ++i)
    {
        // A missing parameter leaves a null entry, which the loops below skip or read as 0.
        compareParameters[i] = parameters.getParameter (kol::params::compareOrder[i]);

        // The parameter's own string: callbacks pass it, so the identity test in
        // trackParameterChange matches without comparing text.
        compareParameterIds[i] = compareParameters[i] != nullptr ? compareParameters[i]->paramID
                                                                 : juce::String (kol::params::compareOrder[i]);
    }
}

const juce::String& CompareSlots::getCompareParameterId (int index) const noexcept
{
    jassert (index >= 0 && index < numCompareParameters);
    // The assertion catches a bad index in debug builds; release builds clamp it to the nearest
    // valid one, so -1 reads index 0.
    return compareParameterIds[(size_t) juce::jlimit (0, numCompareParameters - 1, index)];
}

juce::RangedAudioParameter* CompareSlots::getCompareParameter (int index) const noexcept
{
    jassert (index >= 0 && index < numCompareParameters);
    return compareParameters[(size_t) juce::jlimit (0, numCompareParameters - 1, index)];
}

std::atomic<bool>& CompareSlots::getStateLoadFlag (int which) noexcept
{
    jassert (which == 0 || which == 1);
    // Any value other than 0 reads the flag of slot B.
    return stateLoadInProgress[which == 0 ? 0u : 1u];
}

//==============================================================================
void CompareSlots::setSlotPresetName (int slotIndex, const juce::String& name)
{
    auto stored = slotNameOrDefault (name);
    // The name is trimmed before the spin lock is taken, so only the assignment runs under it.
    const juce::SpinLock::ScopedLockType lock (slotNameLock);
    slotPresetNames[(size_t) clampSlotIndex (slotIndex)] = std::move (stored);
}

void CompareSlots::setSlotPresetNames (const juce::String& nameA, const juce::String& nameB)
{
    auto storedA = slotNameOrDefault (nameA);
    auto storedB = slotNameOrDefault (nameB);
    const juce::SpinLock::ScopedLockType lock (slotNameLock);
    slotPresetNames[0] = std::move (storedA);
    slotPresetNames[1] = std::move (storedB);
}

void CompareSlots::getSlotPresetNames (juce::String& nameA, juce::String& nameB) const
{
    const juce::SpinLock::ScopedLockType lock (slotNameLock);
    nameA = slotPresetNames[0];
    nameB = slotPresetNames[1];
}

//==============================================================================
juce::ValueTree CompareSlots::captureLiveSlotTree()
{
    auto tree = parameters.copyState();
    tree.setProperty (kol::params::filterOffSentinelsVersionProperty, kol::params::filterOffSentinelsVersion, nullptr);
    stripSlotIndependentState (tree);
    return tree;
}

void CompareSlots::captureCurrentState (juce::MemoryBlock& blob)
{
    treeToSlotBlob (captureLiveSlotTree(), blob);
}

void CompareSlots::finishStateLoad()
{
    stateLoadInProgress[1].store (false);
    stateLoadInProgress[0].store (false);
    raiseChangeNotice();
}

bool CompareSlots::applyBlobToLiveState (const juce::MemoryBlock& blob)
{
    // Both flags are raised before anything is parsed. The ScopeGuard clears them and raises the
    // change notice on every return, including for a blob that fails to parse.
    stateLoadInProgress[0].store (true);
    stateLoadInProgress[1].store (true);
    const juce::ScopeGuard finish { [this] { finishStateLoad(); } };

    auto loaded = slotBlobToTree (blob);

    if (! loaded.isValid())
        return false;

    // The live tree is copied before replaceState, so copyParamById still has the pre-load tree to
    // work with for bypassOn.
    const auto live = parameters.copyState();
    migrateFilterOffSentinels (loaded);
    stripSlotIndependentState (loaded);
    copyParamById (live, loaded, kol::params::bypassOn);

    parameters.replaceState (loaded);
    return true;
}

bool CompareSlots::applySlotState (const juce::MemoryBlock& blob)
{
    const juce::ScopedLock operation (slotOperationLock);
    return applyBlobToLiveState (blob);
}

//==============================================================================
void CompareSlots::switchToSlotA() { switchToSlot (0); }
void CompareSlots::switchToSlotB() { switchToSlot (1); }

void CompareSlots::switchToSlot (int targetSlot)
{
    const juce::ScopedLock operation (slotOperationLock);
    const auto leavingSlot = 1 - targetSlot;

    // Only a switch away from the active slot goes ahead; asking for the slot that is already
    // active does nothing.
    if (getActiveSlot() != leavingSlot)
        return;

    {
        // The only place where slotStateLock and the parameter tree's lock nest, in this order.
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        juce::MemoryBlock captured;
        captureCurrentState (captured);

        // A failed capture keeps what the slot had.
        if (captured.getSize() > 0)
            slotStates[(size_t) leavingSlot] = std::move (captured);
    }

    // The target blob is copied out under the spin lock and applied after the lock is released, so
    // the capture above stays the only place where the two locks nest.
    juce::MemoryBlock targetBlob;

    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        copyBlob (slotStates[(size_t) targetSlot], targetBlob);
    }

    // A target blob that does not parse leaves the active slot as it was, but the leaving slot
    // already holds the fresh capture.
    if (! applyBlobToLiveState (targetBlob))
        return;

    isStateA.store (targetSlot == 0);

    // A slot switched to for the first time takes the loaded values as its baseline.
    if (! hasSlotBaseline (targetSlot))
        captureSlotBaseline (targetSlot);

    updateSlotDirtyMask (targetSlot);
    clearProgrammaticChangeHold();
    raiseChangeNotice();
}

//==============================================================================
bool CompareSlots::copySlot (int fromIndex, int toIndex)
{
    const juce::ScopedLock operation (slotOperationLock);
    fromIndex = clampSlotIndex (fromIndex);
    toIndex = clampSlotIndex (toIndex);

    // Indices are clamped first, so 5 and 1 both mean slot B; copying a slot onto itself succeeds
    // without touching anything.
    if (fromIndex == toIndex)
        return true;

    juce::MemoryBlock blob;

    if (! getSlotState (fromIndex, blob))
        return false;

    // The source's baseline, name and dirty state are read before storeSlotState, which replaces
    // the live state when the target is active. The dirty mask is not carried over.
    const auto baseline = getSlotBaseline (fromIndex);
    juce::String nameA, nameB;
    getSlotPresetNames (nameA, nameB);
    const auto name = (fromIndex == 0 ? nameA : nameB).trim();
    const auto dirty = isSlotDirty (fromIndex);
    const auto hasBaseline = hasSlotBaseline (fromIndex);

    if (! storeSlotState (toIndex, blob))
        return false;

    setSlotInfo (toIndex, name, dirty, hasBaseline, std::vector<float> (baseline.begin(), baseline.end()));
    return true;
}

bool CompareSlots::resetSlotToDefaults (int slotIndex)
{
    const juce::ScopedLock operation (slotOperationLock);
    slotIndex = clampSlotIndex (slotIndex);

    // Starting from the live tree keeps whatever it holds besides the values that
    // resetParamValuesToDefaults resets.
    auto tree = parameters.copyState();
    resetParamValuesToDefaults (tree, parameters);
    stripSlotIndependentState (tree);
    juce::MemoryBlock blob;

    if (! treeToSlotBlob (tree, blob))
        return false;

    // The baseline is each parameter's getDefaultValue, in the 0 to 1 range, with 0 for a missing
    // parameter.
    std::vector<float> defaults (compareParameters.size(), 0.0f);

    for (size_t i = 0; i < compareParameters.size(); ++i)
        if (compareParameters[i] != nullptr)
            defaults[i] = compareParameters[i]->getDefaultValue();

    if (! storeSlotState (slotIndex, blob))
        return false;

    setSlotPresetName (slotIndex, defaultPresetName);

    for (size_t i = 0; i < defaults.size(); ++i)
        slotBaselines[(size_t) slotIndex][i].store (clampProportion (defaults[i]), std::memory_order_relaxed);

    slotHasBaseline[(size_t) slotIndex].store (true);
    slotDirty[(size_t) slotIndex].store (false);
    raiseChangeNotice();
    return true;
}

bool CompareSlots::storeSlotState (int slotIndex, const juce::MemoryBlock& blob)
{
    const juce::ScopedLock operation (slotOperationLock);
    slotIndex = clampSlotIndex (slotIndex);

    // The blob is parsed, stripped and re-encoded, so a slot holds only a cleaned blob of usable
    // size; any failure leaves the slot's old blob.
    auto tree = slotBlobToTree (blob);

    if (! tree.isValid())
        return false;

    stripSlotIndependentState (tree);
    juce::MemoryBlock cleaned;

    if (! treeToSlotBlob (tree, cleaned) || ! isUsableSlotBlobSize (cleaned.getSize()))
        return false;

    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        slotStates[(size_t) slotIndex] = cleaned;
    }

    // For the active slot the result is whether the live state took the blob, and the change
    // notice comes from applyBlobToLiveState.
    if (slotIndex == getActiveSlot())
        return applyBlobToLiveState (cleaned);

    raiseChangeNotice();
    return true;
}

void CompareSlots::setSlotInfo (int slotIndex,
                                     const juce::String& presetName,
                                     bool dirty,
                                     bool hasBaseline,
                                     const std::vector<float>& baselineValues)
{
    const juce::ScopedLock operation (slotOperationLock);
    const auto slot = (size_t) clampSlotIndex (slotIndex);
    setSlotPresetName ((int) slot, presetName);

    // Positions past the end of baselineValues are stored as 0, extra values are ignored, and each
    // stored value goes through clampProportion.
    for (size_t i = 0; i < slotBaselines[slot].size(); ++i)
        slotBaselines[slot][i].store (i < baselineValues.size() ? clampProportion (baselineValues[i]) : 0.0f,
                                      std::memory_order_relaxed);

    slotHasBaseline[slot].store (hasBaseline);
    // A slot without a baseline is never marked dirty, whatever is passed.
    slotDirty[slot].store (hasBaseline && dirty);
    raiseChangeNotice();
}

bool CompareSlots::storeSlotPreset (int slotIndex, const juce::ValueTree& presetTree, const juce::String& presetName)
{
    const juce::ScopedLock operation (slotOperationLock);
    slotIndex = clampSlotIndex (slotIndex);
    juce::MemoryBlock blob;

    if (! treeToSlotBlob (presetTree, blob) || ! storeSlotState (slotIndex, blob))
        return false;

    std::vector<float> baseline (compareParameters.size(), 0.0f);

    // Each value comes from the preset child whose "id" matches the parameter, converted to 0 to 1
    // with that parameter's range; a parameter the preset lacks keeps 0.
    for (size_t i = 0; i < compareParameters.size(); ++i)
        if (auto* parameter = compareParameters[i])
            if (const auto entry = presetTree.getChildWithProperty ("id", parameter->paramID); entry.isValid())
                baseline[i] = parameter->convertTo0to1 ((float) static_cast<double> (entry.getProperty ("value")));

    slotDirtyMask[(size_t) slotIndex].store (0u);
    setSlotInfo (slotIndex, presetName, false, true, baseline);
    return true;
}

//==============================================================================
bool CompareSlots::isValidSlotState (const juce::MemoryBlock& blob) const
{
    return slotBlobToTree (blob).isValid();
}

bool CompareSlots::getSlotState (int slotIndex, juce::MemoryBlock& blob)
{
    const juce::ScopedLock operation (slotOperationLock);
    slotIndex = clampSlotIndex (slotIndex);

    // The stored blob of the active slot is not updated while it is active, so a fresh capture is
    // taken instead.
    if (slotIndex == getActiveSlot())
    {
        captureCurrentState (blob);
    }
    else
    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        copyBlob (slotStates[(size_t) slotIndex], blob);
    }

    // True only when the blob, captured or copied, parses as a slot tree.
    return isValidSlotState (blob);
}

bool CompareSlots::getSlotTree (int slotIndex, juce::ValueTree& tree)
{
    // The tree is reset first, so any failure leaves the caller with an invalid tree.
    tree = juce::ValueTree();
    juce::MemoryBlock blob;

    if (! getSlotState (slotIndex, blob))
        return false;

    auto parsed = slotBlobToTree (blob);

    if (! parsed.isValid())
        return false;

    stripSlotIndependentState (parsed);
    tree = parsed;
    return true;
}

void CompareSlots::captureSlotBaseline (int slotIndex)
{
    const juce::ScopedLock operation (slotOperationLock);
    const auto slot = (size_t) clampSlotIndex (slotIndex);
    // The hold covers the writes below. With the mask and flag cleared, the slot reads as clean
    // against the values just taken.
    raiseProgrammaticChangeHold();

    for (size_t i = 0; i < compareParameters.size(); ++i)
        slotBaselines[slot][i].store (compareParameters[i] != nullptr ? clampProportion (compareParameters[i]->getValue())
                                                                      : 0.0f,
                                      std::memory_order_relaxed);

    slotHasBaseline[slot].store (true);
    slotDirtyMask[slot].store (0u);
    slotDirty[slot].store (false);
    clearProgrammaticChangeHold();
    raiseChangeNotice();
}

//==============================================================================
bool CompareSlots::isSlotDirty (int slotIndex) const noexcept
{
    jassert (slotIndex == 0 || slotIndex == 1);
    return slotDirty[(size_t) clampSlotIndex (slotIndex)].load();
}

bool CompareSlots::hasSlotBaseline (int slotIndex) const noexcept
{
    jassert (slotIndex == 0 || slotIndex == 1);
    return slotHasBaseline[(size_t) clampSlotIndex (slotIndex)].load();
}

juce::uint32 CompareSlots::getSlotDirtyMask (int slotIndex) const noexcept
{
    jassert (slotIndex == 0 || slotIndex == 1);
    return slotDirtyMask[(size_t) clampSlotIndex (slotIndex)].load();
}

CompareSlots::Baseline CompareSlots::getSlotBaseline (int slotIndex) const noexcept
{
    jassert (slotIndex == 0 || slotIndex == 1);
    Baseline values {};
    const auto& stored = slotBaselines[(size_t) clampSlotIndex (slotIndex)];

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = stored[i].load (std::memory_order_relaxed);

    return values;
}

void CompareSlots::seedEmptySlots()
{
    // Runs once per object; later calls return at once.
    if (slotStatesSeeded)
        return;

    // Only slots that are still empty now are seeded: a state restored meanwhile stays.
    juce::MemoryBlock current;
    captureCurrentState (current);

    // An empty capture seeds nothing, yet the flag below is still set, so seeding is not tried
    // again.
    if (! current.isEmpty())
    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);

        for (auto& slot : slotStates)
            if (slot.isEmpty())
                copyBlob (current, slot);
    }

    slotStatesSeeded = true;
}
} // namespace kol::state
