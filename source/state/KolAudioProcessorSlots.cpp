/*
 * Manages the two compare slots. It captures the live parameters as a slot blob, applies a blob
 * back to the live parameters, and switches, copies, resets and stores slots together with their
 * preset name, baseline and dirty state. Public operations take slotOperationLock, a recursive
 * critical section, so they may call one another. slotStates is touched only under the spin lock
 * slotStateLock. For the active slot the live parameters are the real state, so reads of it
 * capture them instead of using slotStates. Each apply raises both load flags through
 * ScopedStateLoad, so parameterChanged ignores the changes it causes.
 */
#include "processor/KolAudioProcessor.h"

#include "state/ParameterTree.h"
#include "state/SlotIndex.h"

#include <functional>

namespace
{
using kol::state::clampProportion;
using kol::state::clampSlotIndex;
using kol::state::copyBlob;

// Raises both load flags (first, then second) for the lifetime of an apply.
class ScopedStateLoad
{
public:
    // The flags go up here. The callback runs in the destructor, on every return path, and is what
    // lowers them.
    ScopedStateLoad (std::array<std::atomic<bool>, 2>& flagsIn, std::function<void()> onFinish)
        : flags (flagsIn), finish (std::move (onFinish))
    {
        flags[0].store (true);
        flags[1].store (true);
    }

    ~ScopedStateLoad() { finish(); }

private:
    std::array<std::atomic<bool>, 2>& flags;
    std::function<void()> finish;
};
} // namespace

//==============================================================================
juce::ValueTree KolAudioProcessor::captureLiveSlotTree()
{
    // copyState returns a copy, so the marker and the stripping below leave the live tree
    // untouched. The marker tells migration that the filter values already use the new off values.
    auto tree = parameters.copyState();
    tree.setProperty (kol::params::filterOffSentinelsVersionProperty, kol::params::filterOffSentinelsVersion, nullptr);
    kol::state::stripSlotIndependentState (tree);
    return tree;
}

void KolAudioProcessor::captureCurrentState (juce::MemoryBlock& blob)
{
    kol::state::treeToSlotBlob (captureLiveSlotTree(), blob);
}

void KolAudioProcessor::finishStateLoad()
{
    // Lowers the flags in reverse order of raising, then notifies listeners.
    stateLoadInProgress[1].store (false);
    stateLoadInProgress[0].store (false);
    markSlotStateChanged();
}

bool KolAudioProcessor::applyBlobToLiveState (const juce::MemoryBlock& blob)
{
    // Declared first, so the flags stay up through replaceState and come down on every return,
    // including for an invalid blob.
    const ScopedStateLoad load (stateLoadInProgress, [this] { finishStateLoad(); });

    auto loaded = kol::state::slotBlobToTree (blob);

    if (! loaded.isValid())
        return false;

    const auto live = parameters.copyState();
    kol::state::migrateFilterOffSentinels (loaded);
    kol::state::stripSlotIndependentState (loaded);
    // The live bypass entry is copied into the loaded tree, so applying a slot never changes
    // bypass.
    kol::state::copyParamById (live, loaded, kol::params::bypassOn);

    parameters.replaceState (loaded);
    return true;
}

bool KolAudioProcessor::applySlotState (const juce::MemoryBlock& blob)
{
    const juce::ScopedLock operation (slotOperationLock);
    return applyBlobToLiveState (blob);
}

//==============================================================================
void KolAudioProcessor::switchToSlotA() { switchToSlot (0); }
void KolAudioProcessor::switchToSlotB() { switchToSlot (1); }

void KolAudioProcessor::switchToSlot (int targetSlot)
{
    const juce::ScopedLock operation (slotOperationLock);
    // The call does nothing unless the other slot is active. For example, targetSlot 1 continues
    // only while slot 0 is shown.
    const auto leavingSlot = 1 - targetSlot;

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

    // The target blob is copied out under the spin lock, so the apply, which takes the parameter
    // tree's lock, runs without slotStateLock held.
    juce::MemoryBlock targetBlob;

    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        copyBlob (slotStates[(size_t) targetSlot], targetBlob);
    }

    // When the apply fails, isStateA still names the leaving slot, whose blob now holds the live
    // state captured above.
    if (! applyBlobToLiveState (targetBlob))
        return;

    isStateA.store (targetSlot == 0);

    // A slot shown for the first time takes its baseline from the values just applied.
    if (! hasSlotBaseline (targetSlot))
        captureSlotBaseline (targetSlot);

    updateSlotDirtyMask (targetSlot);
    clearProgrammaticChangeHold();
    markSlotStateChanged();
}

//==============================================================================
bool KolAudioProcessor::copySlot (int fromIndex, int toIndex)
{
    const juce::ScopedLock operation (slotOperationLock);
    fromIndex = clampSlotIndex (fromIndex);
    toIndex = clampSlotIndex (toIndex);

    // Copying a slot onto itself succeeds and changes nothing.
    if (fromIndex == toIndex)
        return true;

    juce::MemoryBlock blob;

    // For the active source this captures the live state.
    if (! getSlotState (fromIndex, blob))
        return false;

    const auto baseline = getSlotBaseline (fromIndex);
    juce::String nameA, nameB;
    getSlotPresetNames (nameA, nameB);
    const auto name = (fromIndex == 0 ? nameA : nameB).trim();
    const auto dirty = isSlotDirty (fromIndex);
    const auto hasBaseline = hasSlotBaseline (fromIndex);

    // When the destination is active, storeSlotState also applies the blob to the live parameters.
    // The info is set afterwards, so the destination ends with the source's name, dirty flag and
    // baseline.
    if (! storeSlotState (toIndex, blob))
        return false;

    setSlotInfo (toIndex, name, dirty, hasBaseline, std::vector<float> (baseline.begin(), baseline.end()));
    return true;
}

bool KolAudioProcessor::resetSlotToDefaults (int slotIndex)
{
    const juce::ScopedLock operation (slotOperationLock);
    slotIndex = clampSlotIndex (slotIndex);

    // Starts from a copy of the live tree, so the slot keeps the tree's structure with every known
    // parameter at its default.
    auto tree = parameters.copyState();
    kol::state::resetParamValuesToDefaults (tree, parameters);
    kol::state::stripSlotIndependentState (tree);
    juce::MemoryBlock blob;

    if (! kol::state::treeToSlotBlob (tree, blob))
        return false;

    // The baseline becomes each compare parameter's default proportion, matching the reset values,
    // so the slot is stored as clean.
    std::vector<float> defaults (compareParameters.size(), 0.0f);

    for (size_t i = 0; i < compareParameters.size(); ++i)
        if (compareParameters[i] != nullptr)
            defaults[i] = compareParameters[i]->getDefaultValue();

    // When the slot is active, storing it also resets the live parameters.
    if (! storeSlotState (slotIndex, blob))
        return false;

    setSlotPresetName (slotIndex, defaultPresetName);

    for (size_t i = 0; i < defaults.size(); ++i)
        slotBaselines[(size_t) slotIndex][i].store (clampProportion (defaults[i]), std::memory_order_relaxed);

    slotHasBaseline[(size_t) slotIndex].store (true);
    slotDirty[(size_t) slotIndex].store (false);
    markSlotStateChanged();
    return true;
}

bool KolAudioProcessor::storeSlotState (int slotIndex, const juce::MemoryBlock& blob)
{
    const juce::ScopedLock operation (slotOperationLock);
    slotIndex = clampSlotIndex (slotIndex);

    // Decoding, stripping and re-encoding mean a stored slot never carries isStateA, presetName or
    // bypassOn, whatever the caller passed.
    auto tree = kol::state::slotBlobToTree (blob);

    if (! tree.isValid())
        return false;

    kol::state::stripSlotIndependentState (tree);
    juce::MemoryBlock cleaned;

    if (! kol::state::treeToSlotBlob (tree, cleaned) || ! kol::state::isUsableSlotBlobSize (cleaned.getSize()))
        return false;

    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        slotStates[(size_t) slotIndex] = cleaned;
    }

    // The active slot is also applied live, and the apply's finish marks the state changed.
    if (slotIndex == getActiveSlot())
        return applyBlobToLiveState (cleaned);

    markSlotStateChanged();
    return true;
}

// Missing baseline values become 0 and extra ones are ignored. The dirty flag is kept only
// together with a baseline, and the dirty mask is left as it was.
void KolAudioProcessor::setSlotInfo (int slotIndex,
                                     const juce::String& presetName,
                                     bool dirty,
                                     bool hasBaseline,
                                     const std::vector<float>& baselineValues)
{
    const juce::ScopedLock operation (slotOperationLock);
    const auto slot = (size_t) clampSlotIndex (slotIndex);
    setSlotPresetName ((int) slot, presetName);

    for (size_t i = 0; i < slotBaselines[slot].size(); ++i)
        slotBaselines[slot][i].store (i < baselineValues.size() ? clampProportion (baselineValues[i]) : 0.0f,
                                      std::memory_order_relaxed);

    slotHasBaseline[slot].store (hasBaseline);
    slotDirty[slot].store (hasBaseline && dirty);
    markSlotStateChanged();
}

//==============================================================================
bool KolAudioProcessor::isValidSlotState (const juce::MemoryBlock& blob) const
{
    return kol::state::slotBlobToTree (blob).isValid();
}

bool KolAudioProcessor::getSlotState (int slotIndex, juce::MemoryBlock& blob)
{
    const juce::ScopedLock operation (slotOperationLock);
    slotIndex = clampSlotIndex (slotIndex);

    // The active slot's blob in slotStates holds only its last capture, so the live parameters are
    // read instead.
    if (slotIndex == getActiveSlot())
    {
        captureCurrentState (blob);
    }
    else
    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        copyBlob (slotStates[(size_t) slotIndex], blob);
    }

    return isValidSlotState (blob);
}

bool KolAudioProcessor::getSlotTree (int slotIndex, juce::ValueTree& tree)
{
    // Reset first, so a failure leaves the tree invalid.
    tree = juce::ValueTree();
    juce::MemoryBlock blob;

    if (! getSlotState (slotIndex, blob))
        return false;

    auto parsed = kol::state::slotBlobToTree (blob);

    if (! parsed.isValid())
        return false;

    kol::state::stripSlotIndependentState (parsed);
    tree = parsed;
    return true;
}

void KolAudioProcessor::captureSlotBaseline (int slotIndex)
{
    const juce::ScopedLock operation (slotOperationLock);
    const auto slot = (size_t) clampSlotIndex (slotIndex);
    // The hold is raised while the baselines are written, so parameterChanged skips mask updates
    // meanwhile. The mask and flag are then set to clean, since the baseline now equals the live
    // values.
    raiseProgrammaticChangeHold();

    for (size_t i = 0; i < compareParameters.size(); ++i)
        slotBaselines[slot][i].store (compareParameters[i] != nullptr ? clampProportion (compareParameters[i]->getValue())
                                                                      : 0.0f,
                                      std::memory_order_relaxed);

    slotHasBaseline[slot].store (true);
    slotDirtyMask[slot].store (0u);
    slotDirty[slot].store (false);
    clearProgrammaticChangeHold();
    markSlotStateChanged();
}

//==============================================================================
bool KolAudioProcessor::isSlotDirty (int slotIndex) const noexcept
{
    return slotDirty[(size_t) clampSlotIndex (slotIndex)].load();
}

bool KolAudioProcessor::hasSlotBaseline (int slotIndex) const noexcept
{
    return slotHasBaseline[(size_t) clampSlotIndex (slotIndex)].load();
}

juce::uint32 KolAudioProcessor::getSlotDirtyMask (int slotIndex) const noexcept
{
    return slotDirtyMask[(size_t) clampSlotIndex (slotIndex)].load();
}

std::array<float, kol::params::compareOrder.size()> KolAudioProcessor::getSlotBaseline (int slotIndex) const noexcept
{
    // A copy of the slot's baseline proportions, in compareOrder.
    std::array<float, kol::params::compareOrder.size()> values {};
    const auto& stored = slotBaselines[(size_t) clampSlotIndex (slotIndex)];

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = stored[i].load (std::memory_order_relaxed);

    return values;
}
