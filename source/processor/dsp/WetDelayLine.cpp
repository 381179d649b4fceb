/*
 * Zeroes storage of at least four frames per copy and returns a fresh tap; calling again may
 * reallocate, invalidating taps handed out earlier.
 */
#include "processor/dsp/WetDelayLine.h"

namespace kol::dsp
{
DelayTap WetDelayLine::prepare (int maximumDelayInSamples)
{
    const auto totalSize = std::max (4, maximumDelayInSamples + 1);
    storage.assign ((size_t) (4 * totalSize), 0.0f); // two channels, twice over

    DelayTap tap;
    tap.buffer = storage.data();
    tap.totalSize = totalSize;
    return tap;
}
} // namespace kol::dsp
