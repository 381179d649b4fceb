/*
 * Keeps each slot's dirty mask and dirty flag in step with the live compare parameters: the bit of
 * a compare parameter is set while its value differs from the slot's baseline at the compared
 * resolution. trackParameterChange changes one bit of the active slot without locks, and
 * updateSlotDirtyMask recomputes a whole mask from the live values. Both raise the change notice
 * only when the slot's dirty flag flips. Either state-load flag, the programmatic-change hold or a
 * slot without a baseline stops trackParameterChange, and a slot without a baseline also stops
 * updateSlotDirtyMask.
 */
#include "state/CompareSlots.h"

#include "state/CompareValues.h"
#include "state/ProgrammaticChangeHold.h"
#include "state/SlotIndex.h"

namespace kol::state
{
// The first pass compares character pointers, so the identifier object that a parameter callback
// passes is found without comparing text. The second pass compares the text, for any other string
// with the same identifier.
int CompareSlots::findCompareParameter (const juce::String& parameterId) const noexcept
{
    for (size_t i = 0; i < compareParameterIds.size(); ++i)
        if (parameterId.getCharPointer() == compareParameterIds[i].getCharPointer())
            return (int) i;

    for (size_t i = 0; i < compareParameterIds.size(); ++i)
        if (parameterId == compareParameterIds[i])
            return (int) i;

    return -1;
}

void CompareSlots::trackParameterChange (const juce::String& parameterId) noexcept
{
    if (stateLoadInProgress[1].load() || stateLoadInProgress[0].load() || isProgrammaticChangeHoldActive())
        return;

    const auto index = findCompareParameter (parameterId);
    const auto slot = (size_t) getActiveSlot();

    // An unknown identifier, a missing parameter or a slot with no baseline leaves the mask
    // untouched.
    if (index < 0 || compareParameters[(size_t) index] == nullptr || ! slotHasBaseline[slot].load())
        return;

    const auto i = (size_t) index;
    const auto value = clampProportion (compareParameters[i]->getValue());
    const auto equal = slotValuesEqual (parameters, compareParameterIds[i], value,
                                        slotBaselines[slot][i].load (std::memory_order_relaxed));
    // Bit i belongs to compare index i, so index 3 gives the mask bit 8.
    const auto bit = 1u << i;
    auto mask = slotDirtyMask[slot].load();
    auto updated = mask;

    // The loop retries when another thread changed the mask between the load and the exchange.
    // Only this parameter's bit is recomputed, so bits that other callbacks set at the same time
    // are kept.
    do
        updated = equal ? (mask & ~bit) : (mask | bit);
    while (! slotDirtyMask[slot].compare_exchange_weak (mask, updated));

    const auto dirty = updated != 0;

    // exchange returns the old flag, so the notice is raised once per flip. For example, a mask
    // going from 0b100 to 0 turns dirty from true to false and raises one notice.
    if (slotDirty[slot].exchange (dirty) != dirty)
        raiseChangeNotice();
}

void CompareSlots::updateSlotDirtyMask (int slotIndex)
{
    const auto slot = (size_t) clampSlotIndex (slotIndex);

    if (! slotHasBaseline[slot].load())
        return;

    juce::uint32 bits = 0;

    for (size_t i = 0; i < compareParameters.size(); ++i)
    {
        if (compareParameters[i] == nullptr)
            continue;

        const auto value = clampProportion (compareParameters[i]->getValue());

        if (! slotValuesEqual (parameters, compareParameterIds[i], value,
                               slotBaselines[slot][i].load (std::memory_order_relaxed)))
            bits |= 1u << i;
    }

    // The whole mask is stored at once, replacing any bits set by concurrent callbacks with the
    // freshly computed ones.
    slotDirtyMask[slot].store (bits);
    const auto dirty = bits != 0;

    if (slotDirty[slot].exchange (dirty) != dirty)
        raiseChangeNotice();
}

void CompareSlots::raiseProgrammaticChangeHold() noexcept
{
    const auto target = juce::Time::getMillisecondCounter() + programmaticChangeHoldMs;
    auto current = programmaticChangeHold.load();

    // The end time is only ever moved later, so a concurrent raise with an earlier target cannot
    // shorten a hold already in place.
    while (current < target && ! programmaticChangeHold.compare_exchange_weak (current, target))
    {
    }
}

bool CompareSlots::isProgrammaticChangeHoldActive() const noexcept
{
    return programmaticChangeHoldIsAhead (programmaticChangeHold.load(), juce::Time::getMillisecondCounter());
}

void CompareSlots::clearProgrammaticChangeHold() noexcept
{
    programmaticChangeHold.store (0u);
}
} // namespace kol::state
