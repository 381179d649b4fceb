/*
 * Declares the plug-in's processor, which owns the parameter tree, the signal chain, the A/B
 * compare slots and the preset manager. Each block the audio thread reads parameters through raw
 * atomic pointers into a ChainParameters value and writes meter levels into atomics; the message
 * thread's 16 ms timer lets those meters fall once blocks stop. Compare-slot calls pass straight
 * to kol::state::CompareSlots. Work that must reach the message thread is signalled by an atomic
 * flag plus a poller request, whose callback is handleAsyncUpdate.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/MessageThreadPoller.h"
#include "processor/params/ParameterIds.h"
#include "processor/dsp/SignalChain.h"
#include "state/CompareSlots.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// Held only through a unique_ptr, so a forward declaration is enough here; the destructor is
// defined in the .cpp, where PresetManager is complete.
class PresetManager;

// The Timer base is the 16 ms meter timer, the AsyncUpdater base supplies handleAsyncUpdate for
// the poller, and the Listener base receives compare-parameter changes.
class KolAudioProcessor final : public juce::AudioProcessor,
                                public juce::ChangeBroadcaster,
                                private juce::Timer,
                                private juce::AsyncUpdater,
                                private juce::AudioProcessorValueTreeState::Listener
{
public:
    KolAudioProcessor();
    ~KolAudioProcessor() override;

    // Runs in the constructor's initialiser list, before the parameter tree exists.
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    const juce::String getName() const override;

    // Accepts any sample rate and block size: unusable values are replaced before the chain is
    // prepared.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    // Closes the block path: later blocks are silent until prepareToPlay runs again.
    void releaseResources() override;
    // Processes the float buffer in place; the using-declaration below keeps the base class's
    // double overload visible.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    // One program, named Default.
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorParameter* getBypassParameter() const override;

    //==============================================================================
    // The A/B compare slots (kol::state::CompareSlots does the work; see there). Slot preset names:
    // any thread but the audio thread.
    void setSlotPresetName (int slotIndex, const juce::String& name) { compareSlots.setSlotPresetName (slotIndex, name); }
    void setSlotPresetNames (const juce::String& nameA, const juce::String& nameB) { compareSlots.setSlotPresetNames (nameA, nameB); }
    void getSlotPresetNames (juce::String& nameA, juce::String& nameB) const { compareSlots.getSlotPresetNames (nameA, nameB); }

    // Slot operations (message thread and the host's state threads, never the audio thread). Index 0
    // is A, 1 is B; indices are clamped.
    void captureCurrentState (juce::MemoryBlock& blob) { compareSlots.captureCurrentState (blob); }
    bool applySlotState (const juce::MemoryBlock& blob) { return compareSlots.applySlotState (blob); }
    void switchToSlotA() { compareSlots.switchToSlotA(); }
    void switchToSlotB() { compareSlots.switchToSlotB(); }
    bool copySlot (int fromIndex, int toIndex) { return compareSlots.copySlot (fromIndex, toIndex); }
    bool resetSlotToDefaults (int slotIndex) { return compareSlots.resetSlotToDefaults (slotIndex); }
    bool storeSlotState (int slotIndex, const juce::MemoryBlock& blob) { return compareSlots.storeSlotState (slotIndex, blob); }
    void setSlotInfo (int slotIndex, const juce::String& presetName, bool dirty, bool hasBaseline,
                      const std::vector<float>& baselineValues)
    {
        compareSlots.setSlotInfo (slotIndex, presetName, dirty, hasBaseline, baselineValues);
    }
    bool isValidSlotState (const juce::MemoryBlock& blob) const { return compareSlots.isValidSlotState (blob); }
    bool getSlotState (int slotIndex, juce::MemoryBlock& blob) { return compareSlots.getSlotState (slotIndex, blob); }
    bool getSlotTree (int slotIndex, juce::ValueTree& tree) { return compareSlots.getSlotTree (slotIndex, tree); }
    void captureSlotBaseline (int slotIndex) { compareSlots.captureSlotBaseline (slotIndex); }

    // Slot info (any thread). The index must be 0 or 1.
    bool isSlotAActive() const noexcept { return compareSlots.isSlotAActive(); }
    int getActiveSlot() const noexcept { return compareSlots.getActiveSlot(); }
    bool isSlotDirty (int slotIndex) const noexcept { return compareSlots.isSlotDirty (slotIndex); }
    bool hasSlotBaseline (int slotIndex) const noexcept { return compareSlots.hasSlotBaseline (slotIndex); }
    juce::uint32 getSlotDirtyMask (int slotIndex) const noexcept { return compareSlots.getSlotDirtyMask (slotIndex); }
    kol::state::CompareSlots::Baseline getSlotBaseline (int slotIndex) const noexcept { return compareSlots.getSlotBaseline (slotIndex); }
    juce::String joinSlotBaseline (int slotIndex) const { return compareSlots.joinSlotBaseline (slotIndex); }

    // Dirty tracking.
    void updateSlotDirtyMask (int slotIndex) { compareSlots.updateSlotDirtyMask (slotIndex); }
    void raiseProgrammaticChangeHold() noexcept { compareSlots.raiseProgrammaticChangeHold(); }
    bool isProgrammaticChangeHoldActive() const noexcept { return compareSlots.isProgrammaticChangeHoldActive(); }
    void clearProgrammaticChangeHold() noexcept { compareSlots.clearProgrammaticChangeHold(); }

    // Direct access for callers that need more than the wrappers above.
    kol::state::CompareSlots& getCompareSlots() noexcept { return compareSlots; }

    // Bit 0: shortcuts enabled; bit 1: decided by the preference file.
    std::atomic<juce::uint32>& getUiShortcutsWord() noexcept { return uiShortcutsEnabled; }

    // Change notification (any thread).
    void flagCompareParametersChanged() noexcept;
    void markSlotStateChanged() noexcept;
    // Handed to the preset manager as its load callback in the constructor.
    void presetLoaded (const juce::String& presetId);

    // The poller's callback: message thread.
    void handleAsyncUpdate() override;

    // Meters (message thread): positions 0..1 and whether audio is running in a playing context.
    float getInputMeterLevel() const noexcept { return inputMeterLevel.load (std::memory_order_relaxed); }
    // Relaxed loads: each meter value is read on its own, with no ordering against the others.
    float getOutputMeterLevel() const noexcept { return outputMeterLevel.load (std::memory_order_relaxed); }
    // Set from the play head each block; the idle timer clears it 0.2 s after the last block.
    bool isAudioActive() const noexcept { return audioActive.load (std::memory_order_relaxed); }

    // Lets the meters fall while no audio arrives; the body of the 16 ms timer.
    void decayIdleMeters();

    // Per-block release coefficient of the meters (audio thread; cached).
    float meterReleaseCoefficient (double sampleRate, int numSamples) noexcept;

    // The same object as the public parameters member.
    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    // Its callback is handleAsyncUpdate, on the message thread.
    orlenk::rt::MessageThreadPoller& getPoller() noexcept { return poller; }
    // Null only once the destructor has reset it.
    PresetManager* getPresetManager() noexcept { return presetManager.get(); }

    // Array sizes and the slot count come from CompareSlots, so the two classes cannot disagree.
    static constexpr int numCompareParameters = kol::state::CompareSlots::numCompareParameters;
    static constexpr int numSlots = kol::state::CompareSlots::numSlots;
    static const juce::String defaultPresetName;

    // Public and declared before every private member, so it is constructed before and destroyed
    // after all of them.
    juce::AudioProcessorValueTreeState parameters;

private:
    // Runs decayIdleMeters every 16 ms on the message thread.
    void timerCallback() override;
    // Registered only for the compare parameters found in the constructor.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    std::array<std::atomic<float>*, kol::params::numParameters> rawParameterValues {};

    // Started at 16 ms in the constructor; stopped and cancelled in the destructor and cancelled
    // in releaseResources.
    orlenk::rt::MessageThreadPoller poller;
    // Set from any thread by flagCompareParametersChanged, followed by a poller request.
    std::atomic<bool> compareParametersChanged { false };
    // Set by markSlotStateChanged; releaseResources clears it.
    std::atomic<bool> slotStateChanged { false };

    kol::state::CompareSlots compareSlots;

    // Meters (written by the audio thread, decayed and read on the message thread).
    std::atomic<float> inputMeterLevel { 0.0f }, outputMeterLevel { 0.0f };
    // Linear peak levels the meter positions come from: the audio thread updates them per block
    // and the timer decays them when idle.
    std::atomic<float> inputPeakLevel { 0.0f }, outputPeakLevel { 0.0f };
    // Times from kol::dsp::meterClockSeconds: the end of the last block, and the last idle decay
    // step.
    std::atomic<double> lastAudioBlockTime { 0.0 }, lastMeterDecayTime { 0.0 };
    std::atomic<bool> audioActive { false };

    // 0 while unprepared: processBlock then outputs silence.
    std::atomic<int> preparedBlockSize { 0 };

    // Audio path (audio thread, and prepareToPlay while no block runs).
    kol::dsp::SignalChain signalChain;
    // Cache keys of meterReleaseCoefficient; the initial block size of -1 matches no real block,
    // so the first call computes.
    double meterCoefficientSampleRate = 0.0;
    int meterCoefficientBlockSize = -1;
    // The coefficient cached for those keys.
    float meterCoefficient = 1.0f;

    // Reads every chain parameter from the raw atomics; called once per processed block and in
    // prepareToPlay.
    kol::dsp::ChainParameters readChainParameters() const noexcept;
    // Runs instead of the chain while a state load is in progress.
    void passThrough (juce::AudioBuffer<float>& buffer, int numChannels, kol::dsp::BlockPeaks& peaks) const noexcept;
    void updateMeters (const kol::dsp::BlockPeaks& peaks, bool stereo, double sampleRate, int numSamples) noexcept;
    // True when there is no play head or it reports no position.
    bool isAudioRunningInPlayingContext() const;

    // Gives the audio-engine tests access to the private audio path.
    friend struct KolAudioEngineTestAccess;

    // Bit 0: shortcuts enabled; bit 1: decided by the preference file.
    std::atomic<juce::uint32> uiShortcutsEnabled { 1u };

    void restoreShortcutFlag (const juce::XmlElement& stateDocument);

    // Refers to parameters and the load flags: destroyed first, in the destructor.
    std::unique_ptr<PresetManager> presetManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolAudioProcessor)
};
