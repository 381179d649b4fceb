/*
 * Maps each button state to palette colours, returned as a base colour, a caption colour and the
 * dark-text flag. The white caption is one function-local static shared by every call.
 */
#include "editor/TwoStateButtonColours.h"

#include "ui/lookandfeel/Palette.h"

namespace kol::editor
{
namespace
{
const juce::Colour& captionWhite()
{
    static const juce::Colour white { 0xFFFFFFFFu };
    return white;
}
} // namespace

ButtonColours shortcutButtonColours (bool on)
{
    return { on ? orlenk::ui::palette::accentPink : orlenk::ui::palette::grey2D, captionWhite(), false };
}

ButtonColours toggleButtonColours (bool on, bool darkText, bool flag)
{
    return { on ? orlenk::ui::palette::knobWhite : orlenk::ui::palette::grey2D,
             darkText ? orlenk::ui::palette::grey2D : captionWhite(),
             flag };
}

ButtonColours limiterModeColours (int mode)
{
    switch (mode)
    {
        // Mode 2 alone sets the flag, with a dark grey caption on the light base; mode 1 keeps the
        // white caption.
        case 1: return { orlenk::ui::palette::knobWhite, captionWhite(), false };
        case 2: return { orlenk::ui::palette::knobWhite, orlenk::ui::palette::grey2D, true };
        default: return { orlenk::ui::palette::grey2D, captionWhite(), false };
    }
}
} // namespace kol::editor
