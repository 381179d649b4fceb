#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/MessageThreadPoller.h"
#include "processor/ParameterIds.h"

#include <array>
#include <atomic>
#include <memory>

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

    // Change notification (any thread).
    void flagCompareParametersChanged() noexcept;
    void markSlotStateChanged() noexcept;
    void presetLoaded (const juce::String& presetId);

    // The poller's callback: message thread.
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    orlenk::rt::MessageThreadPoller& getPoller() noexcept { return poller; }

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
    int preparedBlockSize = 0;

    // Compare slots. [0] = A, [1] = B.
    std::array<juce::MemoryBlock, numSlots> slotStates;
    mutable juce::SpinLock slotStateLock;
    std::atomic<bool> isStateA { true };
    bool slotStatesSeeded = false;

    // [0] stops processBlock's processing (pass-through), both stop dirty tracking.
    std::array<std::atomic<bool>, 2> stateLoadInProgress { { false, false } };

    std::array<std::atomic<bool>, numSlots> slotDirty { { false, false } };
    std::array<std::atomic<juce::uint32>, numSlots> slotDirtyMask { { 0u, 0u } };
    std::array<std::array<float, numCompareParameters>, numSlots> slotBaselines {};
    std::array<std::atomic<bool>, numSlots> slotHasBaseline { { false, false } };
    std::atomic<juce::uint32> programmaticChangeHold { 0u };

    // Bit 0: shortcuts enabled; bit 1: decided by the preference file.
    std::atomic<juce::uint32> uiShortcutsEnabled { 1u };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolAudioProcessor)
};
