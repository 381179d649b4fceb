#pragma once

#include <atomic>

// How the audio thread reads the de-normalised parameter values: a missing pointer or a non-finite
// value gives the parameter's fallback, then the value is clamped. Nothing here allocates or locks.
namespace kol::params
{
// Fallback (the parameter's default) and legal span of a float parameter as the audio path sees it.
struct FloatReadRule
{
    float fallback;
    float minimum;
    float maximum;
};

inline constexpr FloatReadRule gainReadRule { 0.0f, -30.0f, 30.0f };
inline constexpr FloatReadRule driveReadRule { 18.0f, 0.0f, 36.0f };
inline constexpr FloatReadRule frequencyReadRule { 1000.0f, 30.0f, 5000.0f };
inline constexpr FloatReadRule amountReadRule { 0.5f, 0.0f, 1.0f };
inline constexpr FloatReadRule mixReadRule { 100.0f, 0.0f, 100.0f };
inline constexpr FloatReadRule delayReadRule { 0.0f, 0.0f, 6.0f };

// The span of working filter cutoffs; "hpfHz" below it and "lpfHz" above it mean off.
inline constexpr float lowestCutoffHz = 10.0f;
inline constexpr float highestCutoffHz = 20000.0f;

inline constexpr int highestLimiterModeIndex = 2;
inline constexpr int highestTwoWayChoiceIndex = 1;

// The raw value, or the fallback when the pointer is null or the value is not finite.
float readRawValue (const std::atomic<float>* raw, float fallback) noexcept;

// readRawValue with the rule's fallback, clamped to the rule's span.
float readFloat (const std::atomic<float>* raw, FloatReadRule rule) noexcept;

// A bool parameter: on when the value is above 0.5; a missing or non-finite value is off.
bool readSwitch (const std::atomic<float>* raw) noexcept;

// A choice index: missing or non-finite counts as 0, rounded half away from zero, clamped to 0..highestIndex.
int readChoiceIndex (const std::atomic<float>* raw, int highestIndex) noexcept;

// 10 raised to (dB * 0.05) in single precision; -100 dB and below give 0.
float decibelsToGainFactor (float decibels) noexcept;

bool highPassIsOn (float cutoff) noexcept;
bool lowPassIsOn (float cutoff) noexcept;

// The working cutoff of the high-pass filters: the rounded value up to 20000 Hz, or 10 Hz when off.
float sanitiseHighPassCutoff (float cutoff) noexcept;

// The working cutoff of the low-pass filters: the rounded value within 10..20000 Hz, never above 0.49 * sampleRate.
float sanitiseLowPassCutoff (float cutoff, double sampleRate) noexcept;
} // namespace kol::params
