#include "processor/dsp/WetDelayLine.h"

namespace kol::dsp
{
void WetDelayLine::prepare (int maximumDelayInSamples)
{
    const auto totalSize = std::max (4, maximumDelayInSamples + 1);
    storage.assign ((size_t) (2 * totalSize), 0.0f);

    delayTap = {};
    delayTap.buffer = storage.data();
    delayTap.totalSize = totalSize;
}
} // namespace kol::dsp
