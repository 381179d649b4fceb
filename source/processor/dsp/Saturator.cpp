/*
 * Reports whether the processor has AVX2, which the eight-lane saturator needs.
 */
#include "processor/dsp/Saturator.h"

#include <juce_core/juce_core.h>

namespace kol::dsp
{
#if KOL_DSP_SSE2
bool wideSaturatorSupported() noexcept
{
    return juce::SystemStats::hasAVX2();
}
#endif
} // namespace kol::dsp
