#pragma once

#include "processor/params/ParameterIds.h"

#include <juce_core/juce_core.h>

#include <array>

// One whole A/B compare slot, as read from a host state document or passed between slots.
struct CompareSlot
{
    static constexpr int numBaselineValues = kol::params::numCompareParameters;

    juce::MemoryBlock stateBlob;
    juce::String presetName;
    std::array<float, numBaselineValues> baseline {};
    juce::uint32 dirtyMask = 0;
    bool dirty = false;
    bool valid = false;
};
