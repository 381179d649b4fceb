#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// The keyboard-shortcut preference: a two-byte file shared by every instance and both plug-in
// formats, and the processor's word that mirrors it (bit 0 enabled, bit 1 explicit).
namespace murUiShortcuts
{
using PreferenceWord = std::atomic<juce::uint32>;

inline constexpr juce::uint32 enabledBit = 1u;
inline constexpr juce::uint32 explicitBit = 2u;

// "Rescale-<product>-Shortcuts.pref" in the maker's settings folder, beside the interface-size
// settings; an invalid file when the user has no roaming folder.
juce::File getPreferenceFile (const juce::String& productName);

// Reads the file: exactly "1\n" or "0\n" sets the word to 3 or 2 and answers true; anything else
// (no file, other bytes, a longer file) leaves the word as it is and answers false.
bool loadPreference (PreferenceWord& word, const juce::String& productName);

// Sets the word to the new value (explicit) first, then replaces the file with "1\n" or "0\n"
// through a temporary file beside it. True when the file now holds the new value.
bool savePreference (PreferenceWord& word, const juce::File& preferenceFile, bool enabled);
} // namespace murUiShortcuts
