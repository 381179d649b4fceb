#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/MessageThreadPoller.h"
#include "processor/ParameterIds.h"
#include "processor/dsp/SignalChain.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class PresetManager;

class KolAudioProcessor final : public juce::AudioProcessor,
                                public juce::ChangeBroadcaster,
                                private juce::Timer,
                                private juce::AsyncUpdater,
                                private juce::AudioProcessorValueTreeState::Listener
{
public:
    KolAudioProcessor();
    ~KolAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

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
    // Slot preset names (any thread but the audio thread).
    void setSlotPresetName (int slotIndex, const juce::String& name);
    void setSlotPresetNames (const juce::String& nameA, const juce::String& nameB);
    void getSlotPresetNames (juce::String& nameA, juce::String& nameB) const;

    //==============================================================================
    // Compare slots (message thread and the host's state threads, never the audio thread). Index 0
    // is A, 1 is B; indices are clamped.
    void captureCurrentState (juce::MemoryBlock& blob);
    bool applySlotState (const juce::MemoryBlock& blob);
    void switchToSlotA();
    void switchToSlotB();
    bool copySlot (int fromIndex, int toIndex);
    bool resetSlotToDefaults (int slotIndex);
    bool storeSlotState (int slotIndex, const juce::MemoryBlock& blob);
    void setSlotInfo (int slotIndex, const juce::String& presetName, bool dirty, bool hasBaseline,
                      const std::vector<float>& baselineValues);
    bool isValidSlotState (const juce::MemoryBlock& blob) const;
    bool getSlotState (int slotIndex, juce::MemoryBlock& blob);
    bool getSlotTree (int slotIndex, juce::ValueTree& tree);
    void captureSlotBaseline (int slotIndex);

    // Slot info (any thread).
    bool isSlotAActive() const noexcept { return isStateA.load (std::memory_order_relaxed); }
    int getActiveSlot() const noexcept { return isSlotAActive() ? 0 : 1; }
    bool isSlotDirty (int slotIndex) const noexcept;
    bool hasSlotBaseline (int slotIndex) const noexcept;
    juce::uint32 getSlotDirtyMask (int slotIndex) const noexcept;
    std::array<float, kol::params::compareOrder.size()> getSlotBaseline (int slotIndex) const noexcept;
    juce::String joinSlotBaseline (int slotIndex) const;

    // Dirty tracking.
    void updateSlotDirtyMask (int slotIndex);
    void raiseProgrammaticChangeHold() noexcept;
    bool isProgrammaticChangeHoldActive() const noexcept;
    void clearProgrammaticChangeHold() noexcept;

    // Bit 0: shortcuts enabled; bit 1: decided by the preference file.
    std::atomic<juce::uint32>& getUiShortcutsWord() noexcept { return uiShortcutsEnabled; }

    // Change notification (any thread).
    void flagCompareParametersChanged() noexcept;
    void markSlotStateChanged() noexcept;
    void presetLoaded (const juce::String& presetId);

    // The poller's callback: message thread.
    void handleAsyncUpdate() override;

    // Meters (message thread): positions 0..1 and whether audio is running in a playing context.
    float getInputMeterLevel() const noexcept { return inputMeterLevel.load (std::memory_order_relaxed); }
    float getOutputMeterLevel() const noexcept { return outputMeterLevel.load (std::memory_order_relaxed); }
    bool isAudioActive() const noexcept { return audioActive.load (std::memory_order_relaxed); }

    // Lets the meters fall while no audio arrives; the body of the 16 ms timer.
    void decayIdleMeters();

    // Per-block release coefficient of the meters (audio thread; cached).
    float meterReleaseCoefficient (double sampleRate, int numSamples) noexcept;

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    orlenk::rt::MessageThreadPoller& getPoller() noexcept { return poller; }
    PresetManager* getPresetManager() noexcept { return presetManager.get(); }

    static constexpr int numCompareParameters = 13;
    static constexpr int numSlots = 2;
    static const juce::String defaultPresetName;

    juce::AudioProcessorValueTreeState parameters;

private:
    void timerCallback() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    std::array<std::atomic<float>*, kol::params::numParameters> rawParameterValues {};
    std::array<juce::String, numCompareParameters> compareParameterIds;
    std::array<juce::RangedAudioParameter*, numCompareParameters> compareParameters {};

    orlenk::rt::MessageThreadPoller poller;
    std::atomic<bool> compareParametersChanged { false };
    std::atomic<bool> slotStateChanged { false };

    mutable juce::SpinLock slotNameLock;
    std::array<juce::String, numSlots> slotPresetNames;

    // Meters (written by the audio thread, decayed and read on the message thread).
    std::atomic<float> inputMeterLevel { 0.0f }, outputMeterLevel { 0.0f };
    std::atomic<float> inputPeakLevel { 0.0f }, outputPeakLevel { 0.0f };
    std::atomic<double> lastAudioBlockTime { 0.0 }, lastMeterDecayTime { 0.0 };
    std::atomic<bool> audioActive { false };

    // 0 while unprepared: processBlock then outputs silence.
    std::atomic<int> preparedBlockSize { 0 };

    // Audio path (audio thread, and prepareToPlay while no block runs).
    kol::dsp::SignalChain signalChain;
    double meterCoefficientSampleRate = 0.0;
    int meterCoefficientBlockSize = -1;
    float meterCoefficient = 1.0f;

    kol::dsp::ChainParameters readChainParameters() const noexcept;
    void passThrough (juce::AudioBuffer<float>& buffer, int numChannels, kol::dsp::BlockPeaks& peaks) const noexcept;
    void updateMeters (const kol::dsp::BlockPeaks& peaks, bool stereo, double sampleRate, int numSamples) noexcept;
    bool isAudioRunningInPlayingContext() const;

    friend struct KolAudioEngineTestAccess;

    // Compare slots. [0] = A, [1] = B.
    std::array<juce::MemoryBlock, numSlots> slotStates;
    mutable juce::SpinLock slotStateLock;
    std::atomic<bool> isStateA { true };
    bool slotStatesSeeded = false;

    // [0] stops processBlock's processing (pass-through), both stop dirty tracking.
    std::array<std::atomic<bool>, 2> stateLoadInProgress { { false, false } };

    std::array<std::atomic<bool>, numSlots> slotDirty { { false, false } };
    std::array<std::atomic<juce::uint32>, numSlots> slotDirtyMask { { 0u, 0u } };
    std::array<std::array<std::atomic<float>, numCompareParameters>, numSlots> slotBaselines {};
    std::array<std::atomic<bool>, numSlots> slotHasBaseline { { false, false } };
    std::atomic<juce::uint32> programmaticChangeHold { 0u };

    // Bit 0: shortcuts enabled; bit 1: decided by the preference file.
    std::atomic<juce::uint32> uiShortcutsEnabled { 1u };

    // Serialises whole slot operations (switch, copy, store, reset, baseline, state save and restore)
    // so that a saved document never mixes two moments. Taken before slotStateLock and the parameter
    // tree's lock, never while holding either; never on the audio thread.
    juce::CriticalSection slotOperationLock;

    void finishStateLoad();
    bool applyBlobToLiveState (const juce::MemoryBlock& blob);
    juce::ValueTree captureLiveSlotTree();
    void switchToSlot (int targetSlot);

    // Refers to parameters and the load flags: destroyed first, in the destructor.
    std::unique_ptr<PresetManager> presetManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolAudioProcessor)
};
