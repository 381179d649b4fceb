/*
 * Weighs a colour's channels into a perceived brightness and splits light from dark at 0.65.
 */
#include "ui/lookandfeel/Palette.h"

#include <cmath>

namespace orlenk::ui::palette
{
float perceivedBrightness (juce::Colour colour) noexcept
{
    const auto r = colour.getFloatRed();
    const auto g = colour.getFloatGreen();
    const auto b = colour.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

bool isBright (juce::Colour colour) noexcept
{
    // Pure green (0.83) is bright; pure red (0.49) is not.
    return perceivedBrightness (colour) > 0.65f;
}
} // namespace orlenk::ui::palette
