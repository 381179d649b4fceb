/*
 * Paints a translucent dark rounded wash behind hit-area buttons, scaled by a panel-toggle
 * hitbox's hover level or by other buttons' highlight and down states.
 */
#include "ui/lookandfeel/OrlenkHitboxLNF.h"

#include "ui/controls/OrlenkPanelToggleHitboxButton.h"
#include "ui/controls/UiMath.h"
#include "ui/lookandfeel/Palette.h"

namespace orlenk::ui
{
void OrlenkHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    float level = 0.0f;

    if (auto* hitbox = dynamic_cast<OrlenkPanelToggleHitboxButton*> (&button))
    {
        level = hitbox->getHoverLevel();

        // Levels this near zero count as faded out: nothing is painted.
        if (level <= 0.001f)
            return;
    }
    else
    {
        if (! (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown))
            return;

        level = 1.0f;
    }

    // A hover level of 0.5 gives opacity 0.4; other buttons always get 0.8.
    g.setColour (withOpacity (palette::grey1C, level * 0.8f));
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 12.0f);
}

void OrlenkHitboxLNF::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
} // namespace orlenk::ui
