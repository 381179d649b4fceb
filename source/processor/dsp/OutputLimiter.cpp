/*
 * Defines the limiter's threshold and ceiling levels and its release coefficient per mode.
 */
#include "processor/dsp/OutputLimiter.h"

namespace kol::dsp
{
const float limiterThreshold = std::pow (10.0f, -0.0005f);
const float limiterCeiling = std::pow (10.0f, -0.00015f);

float limiterReleaseCoefficient (int mode, float sampleRate) noexcept
{
    const auto releaseSeconds = mode == 2 ? 0.01f : 0.15f;
    // At 48 kHz in mode 2: exp(-1/480) ≈ 0.9979. The rate is treated as at least 1.
    return std::exp (-1.0f / (std::max (1.0f, sampleRate) * releaseSeconds));
}
} // namespace kol::dsp
