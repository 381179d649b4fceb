#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

// The parameter tree: a value tree of type "KOLParamsV1" whose PARAM children carry "id" and the
// plain (de-normalised) "value". It is the live state, each compare slot's saved state and the
// content of a preset file.
//
// None of these functions takes a lock or touches the live tree: callers pass trees they own (a
// parsed file, a decoded blob, or a copy of the live tree). "parameters" is only asked which
// parameters exist and what their ranges and defaults are. Trees of another type than
// "KOLParamsV1" (exact letter case) are not parameter trees.
namespace kol::state
{
// A slot blob (a tree's XML in the framework's binary XML wrapper) is usable from 1 to this many bytes.
inline constexpr std::size_t maxSlotBlobBytes = 0x100000;

bool isUsableSlotBlobSize (std::size_t numBytes) noexcept;

// Copies a blob. The framework's copy assignment hands memcpy a null pointer for an empty block.
void copyBlob (const juce::MemoryBlock& source, juce::MemoryBlock& destination);

// Reads text that is a plain decimal number: optional blanks, optional sign, digits with at most one
// point (at least one digit in all), optional exponent with digits. Fails on anything else
// (hexadecimal, inf, nan, a decimal comma) and on numbers too large for a double. Locale independent.
bool parseStrictNumber (const juce::String& text, double& number);

// True when the XML may be turned into a parameter tree: the root's tag is the tree type in any letter
// case (or exactly one of acceptedRootTags), and every child is a PARAM element (tag in any letter
// case) without content, whose "id" is a known parameter or one of extraIds and whose "value" is a
// strict number; an identifier that appears twice must carry equal values. Children whose tag is in
// ignoredTags are skipped. With an accepted root tag, STATE groups may nest two levels deep.
bool validateParamTree (const juce::XmlElement& root,
                        const juce::AudioProcessorValueTreeState& parameters,
                        const juce::StringArray& extraIds = {},
                        const juce::StringArray& acceptedRootTags = {},
                        const juce::StringArray& ignoredTags = {});

// Brings a parameter tree into its complete form: exactly one PARAM per known, non-excluded
// parameter. Entries whose tag is "PARAM" in another letter case count as parameter entries; kept
// entries are rewritten as PARAM with each property once (the first, as validation read it), so the
// tree writes back as it was read. Values are clamped to the range and snapped; unknown, excluded and repeated
// identifiers are dropped (the first entry wins); missing parameters are appended with their
// defaults, in parameter order. Other children stay untouched. All or nothing: false (and the tree
// unchanged) when the tree is not a parameter tree or a kept entry's value is not a strict number.
bool completeParamTree (juce::ValueTree& tree,
                        const juce::AudioProcessorValueTreeState& parameters,
                        const juce::StringArray& excludedIds = {});

// Sets the value of the first direct child whose "id" is id, appending a PARAM when there is none.
void setParamValue (juce::ValueTree& tree, const juce::String& id, double value);

// Sets every known PARAM entry, at any depth, to its parameter's default.
void resetParamValuesToDefaults (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters);

// Removes every direct PARAM child whose "id" is id.
void removeParamById (juce::ValueTree& tree, const juce::String& id);

// Replaces the destination's entries for id with a copy of the source's first one. False when the
// source has none (the destination then has none either).
bool copyParamById (const juce::ValueTree& source, juce::ValueTree& destination, const juce::String& id);

// Removes the "isStateA" and "presetName" properties, also when XML repeated them.
void removeSlotAttributes (juce::ValueTree& tree);

// Removes what never belongs in a slot: the "isStateA" and "presetName" properties and "bypassOn".
void stripSlotIndependentState (juce::ValueTree& tree);

// Trees without the "filterOffSentinelsVersion" marker used 10 Hz for a high-pass that is off and
// 20000 Hz for a low-pass that is off; they get 0 and 20001 and the marker.
void migrateFilterOffSentinels (juce::ValueTree& tree);

// One step of the migration: fixes this node, then its children, depth first.
void migrateFilterOffSentinelsNode (juce::ValueTree node);

// The parameter's default as a plain value: the default proportion clamped, converted and snapped.
double defaultPlainValue (const juce::RangedAudioParameter& parameter);

// Writes the tree's XML into the blob in the framework's binary XML wrapper. False, with the blob
// emptied, when the tree is invalid.
bool treeToSlotBlob (const juce::ValueTree& tree, juce::MemoryBlock& blob);

// Reads a slot blob back: a usable size, XML that parses, and the parameter tree type. Otherwise an
// invalid tree.
juce::ValueTree slotBlobToTree (const juce::MemoryBlock& blob);
} // namespace kol::state
