#include "processor/KolAudioProcessor.h"

void KolAudioProcessor::timerCallback() {}

void KolAudioProcessor::handleAsyncUpdate()
{
    if (slotStateChanged.exchange (false))
        sendChangeMessage();
}

void KolAudioProcessor::presetLoaded (const juce::String& presetId)
{
    setSlotPresetName (0, presetId);
    markSlotStateChanged();
}
