#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kol::host
{
// Loads a VST3 bundle the way a DAW does: scan it with JUCE's VST3 hosting, create an instance and
// set up its buses. Returns null and fills errorMessage when anything fails.
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle,
                                                     double sampleRate,
                                                     int blockSize,
                                                     int numChannels,
                                                     juce::String& errorMessage);

// The bundle built next to this executable's build, or the path given by the caller.
juce::File defaultBundle();

// The hosted parameter that the plug-in declared with this string identifier (VST3 parameter ids
// are hashes of it), or null.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& identifier);

// Sets a parameter from its text form as a host's generic view does. False when the id is unknown.
bool setParameterFromText (juce::AudioPluginInstance& plugin, const juce::String& identifier, const juce::String& text);

// Runs the whole buffer through the plug-in in blocks of the given size, in place.
void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int blockSize);

// Saves the instance's state and restores it into another, as a host does with a project.
juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin);
void restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state);

// The plug-in's own state inside a VST3 host state record (its IComponent stream), and the record
// with that stream replaced.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostState);
juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component);
} // namespace kol::host
