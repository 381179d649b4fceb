#include "platform/VBlankSilence.h"

namespace kol::platform
{
bool VBlankSilence::isQuiet (juce::uint32 nowMs) noexcept
{
    // Unsigned differences: the millisecond counter's wrap does no harm.
    const auto restart = ! ticked || nowMs - lastTickMs > quietMs;
    ticked = true;
    lastTickMs = nowMs;

    if (restart || arrivals != arrivalsSeen)
    {
        arrivalsSeen = arrivals;
        quietSinceMs = nowMs;
        return false;
    }

    return nowMs - quietSinceMs >= quietMs;
}
} // namespace kol::platform
