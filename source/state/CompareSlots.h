#pragma once

#include "processor/params/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct KolAudioEngineTestAccess;

namespace kol::state
{
// The processor's two A/B compare slots: each slot's stored parameter tree (slot blob), preset name,
// baseline, dirty mask and dirty flag; which slot is active; the two state-load flags; the slot
// operations (switch, copy, reset, store, read); dirty tracking; and the host state document that
// carries both slots.
//
// Slot index 0 is A, 1 is B. The slot operations clamp an index; the read accessors expect 0 or 1.
// The message thread and the host's state threads call in; the audio thread only reads the first
// state-load flag, and parameter callbacks (trackParameterChange) may come from any thread.
class CompareSlots
{
public:
    static constexpr int numSlots = 2;
    static constexpr int numCompareParameters = kol::params::numCompareParameters;
    using Baseline = std::array<float, numCompareParameters>;
    static constexpr const char* defaultPresetName = "Factory/Default";

    // raiseChangeNotice tells the owner that slot names or dirty flags changed; it is called on any
    // thread, also inside parameter callbacks, and must neither block nor allocate.
    CompareSlots (juce::AudioProcessorValueTreeState& parameters, std::function<void()> raiseChangeNotice);

    // The compare parameters in compare order. The id is the parameter's own identifier string (the
    // very object that parameter callbacks pass), or the plain identifier when the parameter is missing.
    const juce::String& getCompareParameterId (int index) const noexcept;
    juce::RangedAudioParameter* getCompareParameter (int index) const noexcept;

    // Preset names: trimmed; a blank name is stored as "Factory/Default".
    void setSlotPresetName (int slotIndex, const juce::String& name);
    void setSlotPresetNames (const juce::String& nameA, const juce::String& nameB);
    void getSlotPresetNames (juce::String& nameA, juce::String& nameB) const;

    // Slot operations.
    void captureCurrentState (juce::MemoryBlock& blob);
    bool applySlotState (const juce::MemoryBlock& blob);
    void switchToSlotA();
    void switchToSlotB();
    bool copySlot (int fromIndex, int toIndex);
    bool resetSlotToDefaults (int slotIndex);
    bool storeSlotState (int slotIndex, const juce::MemoryBlock& blob);
    void setSlotInfo (int slotIndex, const juce::String& presetName, bool dirty, bool hasBaseline,
                      const std::vector<float>& baselineValues);

    // Puts a completed preset tree into a slot as a preset load would: its values, the name, the
    // tree's compare values as the baseline and no dirty mark. The active slot's live state follows.
    bool storeSlotPreset (int slotIndex, const juce::ValueTree& presetTree, const juce::String& presetName);
    bool isValidSlotState (const juce::MemoryBlock& blob) const;
    bool getSlotState (int slotIndex, juce::MemoryBlock& blob);
    bool getSlotTree (int slotIndex, juce::ValueTree& tree);
    void captureSlotBaseline (int slotIndex);

    // Gives every slot that is still empty the live state; only the first call does anything.
    void seedEmptySlots();

    // Slot info (any thread).
    bool isSlotAActive() const noexcept { return isStateA.load (std::memory_order_relaxed); }
    int getActiveSlot() const noexcept { return isSlotAActive() ? 0 : 1; }
    bool isSlotDirty (int slotIndex) const noexcept;
    bool hasSlotBaseline (int slotIndex) const noexcept;
    juce::uint32 getSlotDirtyMask (int slotIndex) const noexcept;
    Baseline getSlotBaseline (int slotIndex) const noexcept;
    juce::String joinSlotBaseline (int slotIndex) const;

    // The state-load flags, raised (first, then second) while the live tree is replaced. The first
    // stops the audio processing (pass-through), both stop dirty tracking. The preset manager raises
    // them around its own loads.
    std::atomic<bool>& getStateLoadFlag (int which) noexcept;
    bool isStateLoadInProgress() const noexcept { return stateLoadInProgress[0].load (std::memory_order_relaxed); }

    // Dirty tracking. trackParameterChange is the body of a compare parameter's callback (any
    // thread): it updates the active slot's bit at once, without locks or allocation.
    void trackParameterChange (const juce::String& parameterId) noexcept;
    void updateSlotDirtyMask (int slotIndex);
    void raiseProgrammaticChangeHold() noexcept;
    bool isProgrammaticChangeHoldActive() const noexcept;
    void clearProgrammaticChangeHold() noexcept;

    // The host state document ("KOLStateV1") with both slots, the live state in the active one.
    std::unique_ptr<juce::XmlElement> createStateDocument (bool shortcutsEnabled);

    // Takes over both slots of a document whose root tag has been checked: rebuilds a damaged slot
    // from the other one, applies the active slot and restores names, baselines and dirty marks.
    // False, with nothing taken over, when neither slot is usable or the apply fails. The document's
    // bypass and shortcut flag are left to the caller.
    bool restoreStateDocument (const juce::XmlElement& root);

private:
    juce::ValueTree captureLiveSlotTree();
    void finishStateLoad();
    bool applyBlobToLiveState (const juce::MemoryBlock& blob);
    void switchToSlot (int targetSlot);
    int findCompareParameter (const juce::String& parameterId) const noexcept;

    juce::AudioProcessorValueTreeState& parameters;
    std::function<void()> raiseChangeNotice;

    std::array<juce::String, numCompareParameters> compareParameterIds;
    std::array<juce::RangedAudioParameter*, numCompareParameters> compareParameters {};

    mutable juce::SpinLock slotNameLock;
    std::array<juce::String, numSlots> slotPresetNames;

    // [0] = A, [1] = B.
    std::array<juce::MemoryBlock, numSlots> slotStates;
    mutable juce::SpinLock slotStateLock;
    std::atomic<bool> isStateA { true };
    bool slotStatesSeeded = false;

    std::array<std::atomic<bool>, 2> stateLoadInProgress { { false, false } };

    std::array<std::atomic<bool>, numSlots> slotDirty { { false, false } };
    std::array<std::atomic<juce::uint32>, numSlots> slotDirtyMask { { 0u, 0u } };
    std::array<std::array<std::atomic<float>, numCompareParameters>, numSlots> slotBaselines {};
    std::array<std::atomic<bool>, numSlots> slotHasBaseline { { false, false } };
    std::atomic<juce::uint32> programmaticChangeHold { 0u };

    // Serialises whole slot operations (switch, copy, store, reset, baseline, state save and restore)
    // so that a saved document never mixes two moments. Taken before slotStateLock and the parameter
    // tree's lock, never while holding either; never on the audio thread; never held while calling
    // the host.
    juce::CriticalSection slotOperationLock;

    friend struct ::KolAudioEngineTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompareSlots)
};
} // namespace kol::state
