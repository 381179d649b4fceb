#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The editor's command identifiers and the small parameter helpers its buttons and refresh share.
namespace kol::editor
{
// A block of twelve identifiers; offsets 4 to 8 carry no command.
inline constexpr int commandBase = 0x4b4f4c00;
inline constexpr int commandToggleExtraPanel = commandBase + 0;
inline constexpr int commandSwitchSlot = commandBase + 1;
inline constexpr int commandToggleBypass = commandBase + 2;
inline constexpr int commandCopySlotToOther = commandBase + 3;
inline constexpr int commandTogglePresetMenu = commandBase + 9;
inline constexpr int commandNextPreset = commandBase + 10;
inline constexpr int commandPreviousPreset = commandBase + 11;

// The command a key asks for while shortcuts are on: I, A, B, C, P in either case, Shift with the
// right or left arrow. 0 for any other key.
int commandForKey (const juce::KeyPress& key);

// A parameter exists and its normalised value is above 0.5.
bool isParameterOn (const juce::RangedAudioParameter* parameter);

// A three-way choice's index: the choice index, else the de-normalised value; nearest integer,
// clamped to 0..2; 0 without a parameter.
int readChoiceIndex (const juce::RangedAudioParameter* parameter);

// Steps a three-way choice OFF → SAFE → AGGRO → OFF inside a host gesture; returns the new index.
int cycleChoiceParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);

// Toggles a two-state parameter inside a host gesture: on when below 0.5, else off. False when missing.
bool toggleParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);

// Text shown by the high-pass and low-pass knobs: "OFF" past the filter's off edge, else whole hertz.
juce::String highPassText (double hz);
juce::String lowPassText (double hz);

// The maker's site; the two pages the info panel links to.
inline constexpr const char* makerSite = "https://orlenk.com";
juce::URL makerPage (const juce::String& path);
} // namespace kol::editor
