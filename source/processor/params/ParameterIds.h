#pragma once

#include <array>

// The fourteen parameter identifiers and the orders in which the rest of the plug-in walks them.
namespace kol::params
{
inline constexpr const char* bypassOn = "bypassOn";
inline constexpr const char* inputGain = "inputGain";
inline constexpr const char* outputGain = "outputGain";
inline constexpr const char* kolDriveDb = "kolDriveDb";
inline constexpr const char* kolFreq = "kolFreq";
inline constexpr const char* kolAmount = "kolAmount";
inline constexpr const char* limiterButton = "limiterButton";
inline constexpr const char* channelMode = "channelMode";
inline constexpr const char* hpfHz = "hpfHz";
inline constexpr const char* lpfHz = "lpfHz";
inline constexpr const char* filterButton = "filterButton";
inline constexpr const char* wetPolarity = "wetPolarity";
inline constexpr const char* msDelayForPhase = "msDelayForPhase";
inline constexpr const char* globalMix = "globalMix";

inline constexpr int numParameters = 14;

// Index into the processor's raw value pointers; the order in which they are looked up.
enum RawIndex
{
    rawInputGain,
    rawKolDriveDb,
    rawKolFreq,
    rawKolAmount,
    rawOutputGain,
    rawBypassOn,
    rawLimiterButton,
    rawChannelMode,
    rawFilterButton,
    rawHpfHz,
    rawLpfHz,
    rawWetPolarity,
    rawMsDelayForPhase,
    rawGlobalMix
};

inline constexpr std::array<const char*, numParameters> rawLookupOrder {
    inputGain, kolDriveDb, kolFreq, kolAmount, outputGain, bypassOn, limiterButton,
    channelMode, filterButton, hpfHz, lpfHz, wetPolarity, msDelayForPhase, globalMix
};

// The thirteen parameters that the A/B compare slots track (all but bypassOn), in the order of every
// array of compare values: baselines, dirty-mask bits, the state document's baseline lists.
inline constexpr int numCompareParameters = 13;

inline constexpr std::array<const char*, numCompareParameters> compareOrder {
    inputGain, outputGain, kolDriveDb, kolAmount, kolFreq, limiterButton, filterButton,
    hpfHz, lpfHz, wetPolarity, msDelayForPhase, globalMix, channelMode
};

// Host-facing order (the layout's order).
inline constexpr std::array<const char*, numParameters> layoutOrder {
    bypassOn, inputGain, outputGain, kolDriveDb, kolFreq, kolAmount, limiterButton,
    channelMode, hpfHz, lpfHz, filterButton, wetPolarity, msDelayForPhase, globalMix
};

// Values that mean "filter off" and the marker that trees carry since they were introduced.
inline constexpr float highPassOffValue = 0.0f;
inline constexpr float lowPassOffValue = 20001.0f;
inline constexpr const char* filterOffSentinelsVersionProperty = "filterOffSentinelsVersion";
inline constexpr int filterOffSentinelsVersion = 1;
inline constexpr const char* treeType = "KOLParamsV1";
} // namespace kol::params
