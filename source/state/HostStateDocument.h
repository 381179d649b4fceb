#pragma once

#include "state/CompareSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

// The "KOLStateV1" document that carries both compare slots through the host's project.
namespace kol::state
{
inline constexpr std::size_t maxStateDocumentBytes = 0x400000;
inline constexpr int maxSlotTextCharacters = 0x200000;
inline constexpr const char* stateDocumentTag = "KOLStateV1";
inline constexpr const char* pluginVersionText = "1.5.4";

// The leading decimal integer of a text (blanks, an optional sign, digits), 0 when there is none;
// saturates instead of overflowing.
juce::int64 parseLeadingInteger (const juce::String& text) noexcept;

// Decodes a slot's base64 text ("size.bytes", the framework's form) into a blob of 1 to 1,048,576
// bytes. Refuses empty or oversized text and a declared size outside that range before decoding.
bool decodeSlotBlobText (const juce::String& text, juce::MemoryBlock& blob);

// Reads slot 0 (A) or 1 (B) from a parsed state document: its tree validated, migrated, completed
// and cleaned into a blob, its name, dirty flag, baseline and mask. Not valid when the slot's data
// cannot be used.
CompareSlot readSlotFromState (const juce::XmlElement& root,
                               const juce::AudioProcessorValueTreeState& parameters,
                               int slotIndex);
} // namespace kol::state
