#pragma once

#include <juce_core/juce_core.h>

// The texts that hosts and the editor show for parameter values, and the numbers they read back.
namespace kol::params
{
// Trims the text, drops one unit suffix ("kHz" multiplies by 1000; "Hz", "%", "dB", "ms", "sec",
// "s", "x"; letter case ignored) and reads a plain decimal number. Anything else gives 0.
float parseParameterText (const juce::String& text);

// "bypassOn", "wetPolarity".
juce::String switchToText (bool isOn);
bool switchFromText (const juce::String& text);

// "inputGain", "outputGain": "-3.25 dB".
juce::String gainToText (float decibels);

// "kolDriveDb": "18.0 dB".
juce::String driveToText (float decibels);

// "kolFreq": "999 Hz", "2.50 kHz".
juce::String frequencyToText (float hertz);

// "kolAmount": the factor 0.5 reads "50 %"; texts are percentages.
juce::String amountToText (float factor);
float amountFromText (const juce::String& text);

// "hpfHz": "Off" or "200 Hz".
juce::String highPassToText (float hertz);
float highPassFromText (const juce::String& text);

// "lpfHz": "Off" or "2000 Hz".
juce::String lowPassToText (float hertz);
float lowPassFromText (const juce::String& text);

// "msDelayForPhase": "1.25 ms".
juce::String delayToText (float milliseconds);

// "globalMix": "100%".
juce::String mixToText (float percent);
float mixFromText (const juce::String& text);
} // namespace kol::params
