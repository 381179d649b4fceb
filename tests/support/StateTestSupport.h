/*
 * Test helpers that drive a KolAudioProcessor's parameters, compare slots and host state.
 * Parameter values go in and come out in plain units, converted through each parameter's own 0..1
 * mapping. State travels as JUCE's binary-wrapped XML: tests save it, unpack the document, rewrite
 * a slot's base64 text, pack it again and restore it. SlotView gathers what one slot shows so that
 * slots of two processor instances can be compared with a single ==.
 */
#pragma once

#include "processor/KolAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>

// Helpers for tests of the parameter trees, compare slots and the host state document.
namespace kol::test
{
inline void setPlainValue (KolAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    jassert (parameter != nullptr);
    // The host-facing setter takes a normalised value, so the plain value (for example -6 dB) is
    // first mapped into the parameter's 0..1 range; the id must name an existing parameter.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float plainValue (KolAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    jassert (parameter != nullptr);
    // Reads the normalised value and maps it back through the same parameter's conversion, so a
    // value set with setPlainValue comes back in the same units.
    return parameter->convertFrom0to1 (parameter->getValue());
}

inline juce::String slotName (KolAudioProcessor& processor, int slot)
{
    juce::String a, b;
    processor.getSlotPresetNames (a, b);
    // Any slot other than 0 yields B's name.
    return slot == 0 ? a : b;
}

// Slot A with inputGain +3 dB, named "User/A", with a baseline; slot B with inputGain -6 dB and
// kolDriveDb 30 dB, named "User/B", without a baseline. A is active.
inline void makeTwoDistinctSlots (KolAudioProcessor& processor)
{
    setPlainValue (processor, "inputGain", -6.0f);
    setPlainValue (processor, "kolDriveDb", 30.0f);
    // Copies the active slot into slot 1 while it still holds -6 dB and 30 dB, so B keeps those
    // values.
    processor.copySlot (0, 1);
    processor.setSlotInfo (1, "User/B", false, false, {});
    // A is changed only after the copy, so B is unaffected.
    setPlainValue (processor, "inputGain", 3.0f);
    setPlainValue (processor, "kolDriveDb", 18.0f);
    processor.setSlotPresetName (0, "User/A");
    // Called last, once A's values and name are final.
    processor.captureSlotBaseline (0);
}

inline juce::MemoryBlock toBinary (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    // Wraps the XML text in JUCE's binary format, the same one that getXmlFromBinary and the
    // processor's state calls read.
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

inline juce::MemoryBlock saveState (KolAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline std::unique_ptr<juce::XmlElement> savedDocument (KolAudioProcessor& processor)
{
    const auto block = saveState (processor);
    // Null when the saved block is not in JUCE's XML binary format.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

inline void restoreState (KolAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

inline void restoreDocument (KolAudioProcessor& processor, const juce::XmlElement& document)
{
    restoreState (processor, toBinary (document));
}

// The base64 slot text of a parameter tree written as XML text.
inline juce::String slotTextOfXml (const juce::String& treeXml)
{
    const auto xml = juce::parseXML (treeXml);
    jassert (xml != nullptr);
    // The same encoding that slotTreeOfDocument reverses: the tree wrapped as binary, then base64;
    // parseXML gives null for malformed text.
    return toBinary (*xml).toBase64Encoding();
}

// The parameter tree XML inside a document's slot element ("STATE_A" or "STATE_B").
inline std::unique_ptr<juce::XmlElement> slotTreeOfDocument (const juce::XmlElement& document, const juce::String& tag)
{
    auto* element = document.getChildByName (tag);

    if (element == nullptr)
        return {};

    juce::MemoryBlock blob;

    // Surrounding whitespace is trimmed before decoding; text that is not valid base64 yields null
    // instead of a tree.
    if (! blob.fromBase64Encoding (element->getAllSubText().trim()))
        return {};

    // Still null when the decoded bytes are not JUCE's XML binary format.
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

inline void setSlotText (juce::XmlElement& document, const juce::String& tag, const juce::String& text)
{
    auto* element = document.getChildByName (tag);
    jassert (element != nullptr);
    // Clears the old content first so the new text replaces it instead of being appended to it.
    element->deleteAllChildElements();
    element->addTextElement (text);
}

// Values of a parameter tree's PARAM entries by identifier.
inline std::map<juce::String, double> paramValues (const juce::ValueTree& tree)
{
    std::map<juce::String, double> values;

    // Children of other types are ignored, and when an id appears twice the later entry wins.
    for (const auto& child : tree)
        if (child.hasType ("PARAM"))
            values[child.getProperty ("id").toString()] = (double) child.getProperty ("value");

    return values;
}

// Everything a slot shows, for comparing slots across instances.
struct SlotView
{
    juce::String name;
    bool dirty = false;
    bool hasBaseline = false;
    std::array<float, 13> baseline {};
    std::map<juce::String, double> values;

    // Every field must match, and parameter values are compared as exact doubles.
    bool operator== (const SlotView& other) const
    {
        return name == other.name && dirty == other.dirty && hasBaseline == other.hasBaseline
            && baseline == other.baseline && values == other.values;
    }
};

inline SlotView viewSlot (KolAudioProcessor& processor, int slot)
{
    SlotView view;
    juce::String nameA, nameB;
    processor.getSlotPresetNames (nameA, nameB);
    view.name = slot == 0 ? nameA : nameB;
    view.dirty = processor.isSlotDirty (slot);
    view.hasBaseline = processor.hasSlotBaseline (slot);
    view.baseline = processor.getSlotBaseline (slot);

    juce::ValueTree tree;

    // When the slot tree cannot be fetched, values stays empty, so two such slots still compare
    // equal on values.
    if (processor.getSlotTree (slot, tree))
        view.values = paramValues (tree);

    return view;
}
} // namespace kol::test
