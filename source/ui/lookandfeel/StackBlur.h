#pragma once

#include <juce_graphics/juce_graphics.h>

// Mario Klingemann's StackBlur, in place: a horizontal pass over every row, then a vertical pass
// over every column; pixels beyond an edge repeat the edge pixel. The radius is clamped to 2..254.
namespace orlenk::ui
{
void stackBlurSingleChannel (juce::Image& image, int radius);
void stackBlurRgb (juce::Image& image, int radius);
void stackBlurArgb (juce::Image& image, int radius);
} // namespace orlenk::ui
