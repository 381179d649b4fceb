/*
 * Sets up the processor: stereo buses, the parameter tree, cached raw parameter pointers,
 * listeners on the compare parameters, the preset manager, and a 16 ms poller and meter timer.
 * Notifications from any thread set an atomic flag and then ask the poller, whose callback runs
 * handleAsyncUpdate on the message thread. The destructor stops the poller and cancels queued
 * updates before removing listeners, stopping the timer and destroying the preset manager. It also
 * fixes the host-facing facts: one program, no MIDI, and mono or stereo with matching input and
 * output.
 */
#include "processor/KolAudioProcessor.h"

#include "editor/KolAudioProcessorEditor.h"

#include "processor/dsp/MeterBallistics.h"
#include "state/PresetManager.h"

// Used when a slot's name is empty or only spaces.
const juce::String KolAudioProcessor::defaultPresetName { "Factory/Default" };

namespace
{
// Trims the name; an empty result becomes defaultPresetName, e.g. "   " gives "Factory/Default".
juce::String slotNameOrDefault (const juce::String& name)
{
    auto trimmed = name.trim();
    return trimmed.isEmpty() ? KolAudioProcessor::defaultPresetName : trimmed;
}

// Indices outside 0..1 go to the nearest end: -3 gives 0 (A), 7 gives 1 (B).
int clampSlotIndex (int slotIndex) noexcept
{
    return juce::jlimit (0, 1, slotIndex);
}
} // namespace

// Input and output start as enabled stereo buses, and the parameter tree has no undo manager.
KolAudioProcessor::KolAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, kol::params::treeType, createParameterLayout()),
      poller ([this] { handleAsyncUpdate(); })
{
    slotPresetNames.fill (defaultPresetName);

    // Set on the state tree itself, so anything that reads or copies parameters.state sees the
    // version.
    parameters.state.setProperty (kol::params::filterOffSentinelsVersionProperty,
                                  kol::params::filterOffSentinelsVersion, nullptr);

    // One atomic pointer per parameter, in kol::params::rawLookupOrder, so the audio thread reads
    // values without looking up IDs.
    for (size_t i = 0; i < rawParameterValues.size(); ++i)
        rawParameterValues[i] = parameters.getRawParameterValue (kol::params::rawLookupOrder[i]);

    for (size_t i = 0; i < compareParameterIds.size(); ++i)
    {
        compareParameterIds[i] = kol::params::compareOrder[i];
        compareParameters[i] = parameters.getParameter (compareParameterIds[i]);

        // Only IDs that name an existing parameter get a listener; a missing one leaves a null
        // entry in compareParameters.
        if (compareParameters[i] != nullptr)
            parameters.addParameterListener (compareParameterIds[i], this);
    }

    presetManager = std::make_unique<PresetManager> (parameters, "orlenk", "KOL",
                                                     &stateLoadInProgress[0], &stateLoadInProgress[1],
                                                     [this] (const juce::String& presetId) { presetLoaded (presetId); });
    // The default preset is applied before the poller and the meter timer start.
    presetManager->loadDefaultPreset();

    // Both meter clocks start now, so the first timer tick finds a gap under 0.05 s and decays
    // nothing.
    const auto now = kol::dsp::meterClockSeconds();
    lastAudioBlockTime.store (now);
    lastMeterDecayTime.store (now);

    // The poller and the meter timer both run every 16 ms, about 60 Hz.
    poller.start (16);
    startTimer (16);
}

KolAudioProcessor::~KolAudioProcessor()
{
    // The poller stops and any queued request or async update is cancelled first, so
    // handleAsyncUpdate cannot run during teardown.
    poller.stop();
    poller.cancelRequest();
    cancelPendingUpdate();

    // Removes a listener for every non-empty ID, matching the constructor's registrations by ID.
    for (size_t i = 0; i < compareParameterIds.size(); ++i)
        if (compareParameterIds[i].isNotEmpty())
            parameters.removeParameterListener (compareParameterIds[i], this);

    stopTimer();
    presetManager.reset();
}

//==============================================================================
const juce::String KolAudioProcessor::getName() const { return "KOL"; }
double KolAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool KolAudioProcessor::acceptsMidi() const { return false; }
bool KolAudioProcessor::producesMidi() const { return false; }
bool KolAudioProcessor::hasEditor() const { return true; }
// A single fixed program; selecting or renaming it does nothing.
int KolAudioProcessor::getNumPrograms() { return 1; }
int KolAudioProcessor::getCurrentProgram() { return 0; }
void KolAudioProcessor::setCurrentProgram (int) {}
void KolAudioProcessor::changeProgramName (int, const juce::String&) {}

// VST3 validators reject a program list entry without a name.
const juce::String KolAudioProcessor::getProgramName (int) { return "Default"; }

// The host's bypass switch is the plug-in's own crossfading bypass.
juce::AudioProcessorParameter* KolAudioProcessor::getBypassParameter() const
{
    // Null when the bypass ID is missing from the layout.
    return parameters.getParameter (kol::params::bypassOn);
}

juce::AudioProcessorEditor* KolAudioProcessor::createEditor()
{
    return new KolAudioProcessorEditor (*this);
}

// Accepts a mono or stereo main output with the main input in exactly the same layout: mono/mono
// and stereo/stereo pass, mono in with stereo out does not.
bool KolAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    const auto channels = output.size();

    // Also rejects a disabled output, whose channel set has size 0.
    if (channels < 1 || channels > 2)
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
void KolAudioProcessor::setSlotPresetName (int slotIndex, const juce::String& name)
{
    auto stored = slotNameOrDefault (name);
    const juce::SpinLock::ScopedLockType lock (slotNameLock);
    slotPresetNames[(size_t) clampSlotIndex (slotIndex)] = std::move (stored);
}

void KolAudioProcessor::setSlotPresetNames (const juce::String& nameA, const juce::String& nameB)
{
    auto storedA = slotNameOrDefault (nameA);
    auto storedB = slotNameOrDefault (nameB);
    const juce::SpinLock::ScopedLockType lock (slotNameLock);
    slotPresetNames[0] = std::move (storedA);
    slotPresetNames[1] = std::move (storedB);
}

void KolAudioProcessor::getSlotPresetNames (juce::String& nameA, juce::String& nameB) const
{
    const juce::SpinLock::ScopedLockType lock (slotNameLock);
    nameA = slotPresetNames[0];
    nameB = slotPresetNames[1];
}

//==============================================================================
void KolAudioProcessor::flagCompareParametersChanged() noexcept
{
    // Flag first, then the request, so the message-thread callback finds the flag set when it
    // runs.
    compareParametersChanged.store (true);
    poller.requestCallback();
}

void KolAudioProcessor::markSlotStateChanged() noexcept
{
    // Same order as above, for slot-state changes.
    slotStateChanged.store (true);
    poller.requestCallback();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The entry point JUCE calls for each plug-in instance the host creates.
    return new KolAudioProcessor();
}
