/*
 * Loads a VST3 plug-in through JUCE's hosting and gives the tests helpers that work on the
 * instance it returns. They find and set parameters by their declared id, run a buffer through the
 * plug-in block by block, and save and restore its state. They can also pull out or replace the
 * IComponent stream inside a host's XML state record. Every failure in loadVst3 returns null with
 * a reason in errorMessage, so callers check the pointer before using the other helpers.
 */
#include "HostedPlugin.h"


namespace kol::host
{
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle,
                                                     double sampleRate,
                                                     int blockSize,
                                                     int numChannels,
                                                     juce::String& errorMessage)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundle.getFullPathName());

    if (descriptions.isEmpty())
    {
        errorMessage = "No VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    // Only the first description found in the bundle is instantiated; the rest are ignored.
    auto instance = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, errorMessage);

    if (instance == nullptr)
        return nullptr;

    // The same channel set goes on one input and one output bus, so for numChannels 2 the layout
    // is stereo in and stereo out.
    const auto channelSet = juce::AudioChannelSet::canonicalChannelSet (numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet);
    layout.outputBuses.add (channelSet);

    if (! instance->setBusesLayout (layout))
    {
        errorMessage = "The plug-in refused " + juce::String (numChannels) + " channel(s)";
        return nullptr;
    }

    // The rate and block size are recorded before prepareToPlay so the instance sees them set, as
    // a host does before starting playback.
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

// The path comes from a build-time definition; on Windows it is the library file itself, elsewhere
// three parent steps up from the binary, which is the bundle folder.
juce::File defaultBundle()
{
   #if defined (KOL_BUILT_VST3_BINARY) && JUCE_WINDOWS
    // Windows hosts load the library inside the bundle, KOL.vst3/Contents/x86_64-win/KOL.vst3.
    return juce::File (KOL_BUILT_VST3_BINARY);
   #elif defined (KOL_BUILT_VST3_BINARY)
    // The binary sits at KOL.vst3/Contents/<arch>/KOL.so; the bundle is two levels up.
    return juce::File (KOL_BUILT_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
   #else
    // With no built binary defined this is a default File, so a caller's existsAsFile check fails.
    return {};
   #endif
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& identifier)
{
    // JUCE's VST3 hosting reports declared ids as the string's hash masked to 31 bits, written in
    // decimal; the loop accepts that form or the literal identifier.
    const auto hashedId = juce::String ((juce::uint32) identifier.hashCode() & 0x7fffffffu);

    for (auto* parameter : plugin.getParameters())
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (withId->getParameterID() == hashedId || withId->getParameterID() == identifier)
                return parameter;

    return nullptr;
}

bool setParameterFromText (juce::AudioPluginInstance& plugin, const juce::String& identifier, const juce::String& text)
{
    auto* parameter = findParameter (plugin, identifier);

    if (parameter == nullptr)
        return false;

    // Wrapping the change in a gesture mirrors how a host's generic view sends an edit.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
    parameter->endChangeGesture();
    return true;
}

void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;

    // For a 1000-sample buffer and blockSize 512 this runs blocks of 512 and 488 samples; each
    // block aliases the buffer's own channel pointers at offset start, so the output lands in
    // place.
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        plugin.processBlock (block, midi);
        // MIDI the plug-in wrote in one block is cleared so it is not fed back as input to the
        // next.
        midi.clear();
    }
}

juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

void restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    plugin.setStateInformation (state.getData(), (int) state.getSize());
}

juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;

    // A record that is not JUCE's binary XML, or has no IComponent child, gives an empty block.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

    return component;
}

juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* element = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;

    // An unreadable record or one without an IComponent element comes back unchanged.
    if (element == nullptr)
        return hostState;

    // The old text is removed first so the element holds only the new base64 stream.
    element->deleteAllTextElements();
    element->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}
} // namespace kol::host
