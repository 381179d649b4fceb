#include "processor/KolAudioProcessor.h"

void KolAudioProcessor::prepareToPlay (double, int) {}

void KolAudioProcessor::releaseResources() {}

void KolAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}
