#include "processor/KolAudioProcessor.h"

#include "editor/KolAudioProcessorEditor.h"
#include "processor/params/ParameterLayout.h"
#include "ui/lookandfeel/EmbeddedFonts.h"
#include "ui/rescale/RescaleEditor.h"

#include "processor/dsp/MeterBallistics.h"
#include "state/BoundedXml.h"
#include "state/HostStateDocument.h"
#include "state/PresetManager.h"

const juce::String KolAudioProcessor::defaultPresetName { kol::state::CompareSlots::defaultPresetName };

KolAudioProcessor::KolAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, kol::params::treeType, createParameterLayout()),
      poller ([this] { handleAsyncUpdate(); }),
      compareSlots (parameters, [this] { markSlotStateChanged(); })
{
    parameters.state.setProperty (kol::params::filterOffSentinelsVersionProperty,
                                  kol::params::filterOffSentinelsVersion, nullptr);

    for (size_t i = 0; i < rawParameterValues.size(); ++i)
        rawParameterValues[i] = parameters.getRawParameterValue (kol::params::rawLookupOrder[i]);

    for (int i = 0; i < numCompareParameters; ++i)
        if (compareSlots.getCompareParameter (i) != nullptr)
            parameters.addParameterListener (compareSlots.getCompareParameterId (i), this);

    presetManager = std::make_unique<PresetManager> (parameters, "orlenk", "KOL",
                                                     &compareSlots.getStateLoadFlag (0),
                                                     &compareSlots.getStateLoadFlag (1),
                                                     [this] (const juce::String& presetId) { presetLoaded (presetId); });
    presetManager->loadDefaultPreset();

    const auto now = kol::dsp::meterClockSeconds();
    lastAudioBlockTime.store (now);
    lastMeterDecayTime.store (now);

    poller.start (16);
    startTimer (16);
}

KolAudioProcessor::~KolAudioProcessor()
{
    poller.stop();
    poller.cancelRequest();
    cancelPendingUpdate();

    for (int i = 0; i < numCompareParameters; ++i)
        if (compareSlots.getCompareParameter (i) != nullptr)
            parameters.removeParameterListener (compareSlots.getCompareParameterId (i), this);

    stopTimer();
    presetManager.reset();
}

juce::AudioProcessorValueTreeState::ParameterLayout KolAudioProcessor::createParameterLayout()
{
    return kol::params::createParameterLayout();
}

//==============================================================================
const juce::String KolAudioProcessor::getName() const { return "KOL"; }
double KolAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool KolAudioProcessor::acceptsMidi() const { return false; }
bool KolAudioProcessor::producesMidi() const { return false; }
bool KolAudioProcessor::hasEditor() const { return true; }
int KolAudioProcessor::getNumPrograms() { return 1; }
int KolAudioProcessor::getCurrentProgram() { return 0; }
void KolAudioProcessor::setCurrentProgram (int) {}
void KolAudioProcessor::changeProgramName (int, const juce::String&) {}

// VST3 validators reject a program list entry without a name.
const juce::String KolAudioProcessor::getProgramName (int) { return "Default"; }

// The host's bypass switch is the plug-in's own crossfading bypass.
juce::AudioProcessorParameter* KolAudioProcessor::getBypassParameter() const
{
    return parameters.getParameter (kol::params::bypassOn);
}

juce::AudioProcessorEditor* KolAudioProcessor::createEditor()
{
    return new murRescale::Editor (*this, std::make_unique<KolAudioProcessorEditor> (*this), "KOL", orlenk::ui::getMediumFont (18));
}

bool KolAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    const auto channels = output.size();

    if (channels < 1 || channels > 2)
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
void KolAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto document = compareSlots.createStateDocument ((uiShortcutsEnabled.load() & 1u) != 0);
    copyXmlToBinary (*document, destData);
}

void KolAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 1 || (size_t) sizeInBytes > kol::state::maxStateDocumentBytes)
        return;

    const auto root = kol::state::parseBoundedXmlFromBinary (data, (size_t) sizeInBytes);

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (kol::state::stateDocumentTag))
        return;

    if (! compareSlots.restoreStateDocument (*root))
        return;

    restoreShortcutFlag (*root);

    // The slot operation is over and its lock released: the host may call back from any thread.
    if (root->hasAttribute ("globalBypassOn"))
        if (auto* bypass = parameters.getParameter (kol::params::bypassOn))
            bypass->setValueNotifyingHost (root->getBoolAttribute ("globalBypassOn", false) ? 1.0f : 0.0f);

    markSlotStateChanged();
}

// The document's flag, unless the shortcut preference file has decided (bit 1).
void KolAudioProcessor::restoreShortcutFlag (const juce::XmlElement& stateDocument)
{
    const auto shortcuts = stateDocument.hasAttribute ("uiShortcutsEnabled")
                               ? kol::state::parseLeadingInteger (stateDocument.getStringAttribute ("uiShortcutsEnabled"))
                               : 1;
    auto word = uiShortcutsEnabled.load();

    while ((word & 2u) == 0 && ! uiShortcutsEnabled.compare_exchange_weak (word, shortcuts != 0 ? 1u : 0u))
    {
    }
}

//==============================================================================
void KolAudioProcessor::flagCompareParametersChanged() noexcept
{
    compareParametersChanged.store (true);
    poller.requestCallback();
}

void KolAudioProcessor::markSlotStateChanged() noexcept
{
    slotStateChanged.store (true);
    poller.requestCallback();
}

// Only the thirteen compare parameters are listened to.
void KolAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    compareSlots.trackParameterChange (parameterID);
    flagCompareParametersChanged();
}

// The poller's callback: message thread.
void KolAudioProcessor::handleAsyncUpdate()
{
    if (compareParametersChanged.exchange (false))
        compareSlots.updateSlotDirtyMask (getActiveSlot());

    if (slotStateChanged.exchange (false))
        sendChangeMessage();
}

void KolAudioProcessor::presetLoaded (const juce::String& presetId)
{
    const auto activeSlot = getActiveSlot();
    setSlotPresetName (activeSlot, presetId);
    captureSlotBaseline (activeSlot);
    markSlotStateChanged();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KolAudioProcessor();
}
