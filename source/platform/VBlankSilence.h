#pragma once

#include <juce_core/juce_core.h>

namespace kol::platform
{
// Tells from the vertical blanks counted between ticks whether they have stopped arriving.
class VBlankSilence
{
public:
    // Longer than several frames at the slowest refresh rates (24 Hz).
    static constexpr juce::uint32 quietMs = 100;

    void vblankArrived() noexcept { ++arrivals; }

    // True when ticks have run for quietMs without a vertical blank in between. A gap in the ticks
    // longer than that (a hidden window's stopped timer) starts the watch anew.
    bool isQuiet (juce::uint32 nowMs) noexcept;

private:
    juce::uint64 arrivals = 0, arrivalsSeen = 0;
    juce::uint32 quietSinceMs = 0, lastTickMs = 0;
    bool ticked = false;
};
} // namespace kol::platform
