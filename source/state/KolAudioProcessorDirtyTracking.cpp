/*
 * Keeps each compare slot's dirty mask and dirty flag in step with parameter changes. It also
 * holds a short timed window during which tracking is paused while code moves parameters.
 * parameterChanged updates one bit of the active slot's mask with a compare-exchange loop, and
 * updateSlotDirtyMask rebuilds a whole mask. Both compare current proportions with the slot's
 * stored baseline and call markSlotStateChanged only when the slot's dirty flag flips.
 */
#include "processor/KolAudioProcessor.h"

#include "state/CompareValues.h"
#include "state/ProgrammaticChangeHold.h"
#include "state/SlotIndex.h"

void KolAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    // Changes while either load flag is raised come from a state apply and leave the masks alone.
    const auto loading = stateLoadInProgress[1].load() || stateLoadInProgress[0].load();

    if (! loading && ! isProgrammaticChangeHoldActive())
    {
        auto index = -1;

        // Identifiers are matched in two passes: first by character pointer, which matches when
        // the caller passes the same string data, then by full text.
        for (size_t i = 0; i < compareParameterIds.size() && index < 0; ++i)
            if (parameterID.getCharPointer() == compareParameterIds[i].getCharPointer())
                index = (int) i;

        for (size_t i = 0; i < compareParameterIds.size() && index < 0; ++i)
            if (parameterID == compareParameterIds[i])
                index = (int) i;

        const auto slot = (size_t) getActiveSlot();

        // Nothing is tracked for a slot without a baseline, since there is nothing to compare
        // against.
        if (index >= 0 && compareParameters[(size_t) index] != nullptr && slotHasBaseline[slot].load())
        {
            const auto i = (size_t) index;
            const auto value = kol::state::clampProportion (compareParameters[i]->getValue());
            const auto equal = kol::state::slotValuesEqual (parameters, compareParameterIds[i], value,
                                                            slotBaselines[slot][i].load (std::memory_order_relaxed));
            const auto bit = 1u << i;
            auto mask = slotDirtyMask[slot].load();
            auto updated = mask;

            // Retried until the swap succeeds, because other threads may change other bits of the
            // same mask. On failure compare_exchange_weak reloads mask, so the bit is applied to
            // the newest value.
            do
                updated = equal ? (mask & ~bit) : (mask | bit);
            while (! slotDirtyMask[slot].compare_exchange_weak (mask, updated));

            const auto dirty = updated != 0;

            // exchange returns the previous flag, so listeners hear only a real change between
            // clean and dirty.
            if (slotDirty[slot].exchange (dirty) != dirty)
                markSlotStateChanged();
        }
    }

    // Runs for every change, including changes during loads and holds.
    flagCompareParametersChanged();
}

void KolAudioProcessor::updateSlotDirtyMask (int slotIndex)
{
    const auto slot = (size_t) kol::state::clampSlotIndex (slotIndex);

    // Without a baseline, the mask and flag keep whatever they held.
    if (! slotHasBaseline[slot].load())
        return;

    juce::uint32 bits = 0;

    for (size_t i = 0; i < compareParameters.size(); ++i)
    {
        if (compareParameters[i] == nullptr)
            continue;

        const auto value = kol::state::clampProportion (compareParameters[i]->getValue());

        if (! kol::state::slotValuesEqual (parameters, compareParameterIds[i], value,
                                           slotBaselines[slot][i].load (std::memory_order_relaxed)))
            bits |= 1u << i;
    }

    slotDirtyMask[slot].store (bits);
    const auto dirty = bits != 0;

    if (slotDirty[slot].exchange (dirty) != dirty)
        markSlotStateChanged();
}

// Moves the hold's end to now plus programmaticChangeHoldMs, but never moves a later existing end
// backwards.
void KolAudioProcessor::raiseProgrammaticChangeHold() noexcept
{
    const auto target = juce::Time::getMillisecondCounter() + kol::state::programmaticChangeHoldMs;
    auto current = programmaticChangeHold.load();

    while (current < target && ! programmaticChangeHold.compare_exchange_weak (current, target))
    {
    }
}

bool KolAudioProcessor::isProgrammaticChangeHoldActive() const noexcept
{
    return kol::state::programmaticChangeHoldIsAhead (programmaticChangeHold.load(), juce::Time::getMillisecondCounter());
}

void KolAudioProcessor::clearProgrammaticChangeHold() noexcept
{
    // Zero ends the hold at once.
    programmaticChangeHold.store (0u);
}
