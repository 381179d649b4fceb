#pragma once

#include <juce_graphics/juce_graphics.h>

// Blurred rounded-rectangle images that the panel shadows are drawn from.
namespace orlenk::ui
{
// Space around the rectangle inside a shadow image, so the blur has room.
int shadowImageMargin (int blur) noexcept;

// A cleared ARGB image of (width + 2m) × (height + 2m) with the rounded rectangle (m, m, width,
// height) filled in colour and blurred with the StackBlur of that radius (clamped to 2..254).
juce::Image makeShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur);

// The same from a process-wide cache, rendered on a miss. Width and height below 2 become 1, a blur
// below 2 becomes 2; the radius counts to 1/100 pixel. Message thread only.
juce::Image getShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur);
} // namespace orlenk::ui
