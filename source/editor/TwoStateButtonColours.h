#pragma once

#include <juce_graphics/juce_graphics.h>

// The custom colours of the editor's two-state bar buttons: a base colour, a caption colour and
// the dark-text flag that the caller hands to the button with them.
namespace kol::editor
{
struct ButtonColours
{
    juce::Colour base, caption;
    bool darkText = false;
};

// The "SHORTCUTS" button: accent pink while shortcuts are on, dark grey while off.
ButtonColours shortcutButtonColours (bool on);

// The phase and filter-placement buttons: light while on, dark grey while off.
ButtonColours toggleButtonColours (bool on, bool darkText, bool flag);

// The limiter button for mode 0 "OFF", 1 "SAFE" and 2 "AGGRO"; other modes look like "OFF".
ButtonColours limiterModeColours (int mode);
} // namespace kol::editor
