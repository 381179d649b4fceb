#pragma once

#include <juce_graphics/juce_graphics.h>

// The toolkit's fixed colours and its rule for telling light from dark.
namespace orlenk::ui::palette
{
inline const juce::Colour grey1C { 0xFF1C1C1Cu };     // dark captions, hit-area wash
inline const juce::Colour grey2D { 0xFF2D2D2Du };     // filled buttons at rest, meter track, knob dot
inline const juce::Colour grey38 { 0xFF383838u };     // hover-filled buttons at rest
inline const juce::Colour grey4C { 0xFF4C4C4Cu };     // plain buttons, dark hover target
inline const juce::Colour warmWhite { 0xFFF2F0E9u };  // light captions of plain buttons
inline const juce::Colour knobWhite { 0xFFE6E7E8u };  // small knob body, delay control when non-zero
inline const juce::Colour accentPink { 0xFFD368ACu };
inline const juce::Colour lightPink { 0xFFDC91C2u };
inline const juce::Colour meterRed { 0xFFC01C2Cu };
inline const juce::Colour white { 0xFFFFFFFFu };
inline const juce::Colour black { 0xFF000000u };

// sqrt(0.241·R² + 0.691·G² + 0.068·B²) with the components as fractions of 255.
float perceivedBrightness (juce::Colour colour) noexcept;

// Perceived brightness above 0.65.
bool isBright (juce::Colour colour) noexcept;
} // namespace orlenk::ui::palette
