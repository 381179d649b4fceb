/*
 * Draws the rounded, shadowed panel: defaultPanelStyle supplies the colours and sizes, and
 * drawPanel clips to the rounded outline and layers two shadow passes, a vertical gradient fill, a
 * top highlight band, a bottom shade band and a half-pixel-inset border. Each shadow pass fetches
 * a cached blurred image and uses it as a clip mask.
 */
#include "ui/lookandfeel/PanelStyle.h"

#include "ui/controls/UiMath.h"
#include "ui/lookandfeel/ShadowImages.h"

namespace orlenk::ui
{
PanelStyle defaultPanelStyle()
{
    // The first shadow layer is the wider, softer and lower one; the second is tighter and closer.
    PanelStyle style;
    style.shadowColour1 = juce::Colour (0x7A000000u);
    style.shadowBlur1 = 52;
    style.shadowSpread1 = 8.0f;
    style.shadowOffsetY1 = 16.0f;
    style.shadowColour2 = juce::Colour (0x3B000000u);
    style.shadowBlur2 = 32;
    style.shadowSpread2 = 4.0f;
    style.shadowOffsetY2 = 5.0f;
    style.fillTop = juce::Colour (0xDE0F0F12u);
    style.fillBottom = juce::Colour (0xD1030305u);
    style.borderColour = juce::Colour (0x33FFFFFFu);
    style.topHighlight = juce::Colour (0x1AFFFFFFu);
    style.bottomShade = juce::Colour (0x3D000000u);
    style.cornerRadius = 18.0f;
    style.borderThickness = 1.0f;
    return style;
}

void drawPanelShadow (juce::Graphics& g,
                      juce::Rectangle<float> bounds,
                      float cornerRadius,
                      juce::Colour colour,
                      int blur,
                      float spread,
                      float offsetY)
{
    if (colour.getAlpha() == 0)
        return;

    // The shadow rectangle is the bounds grown by spread on each side: a 200×100 panel with spread
    // 8 asks for a 216×116 image, never smaller than 1×1.
    const auto width = juce::jmax (1, (int) roundHalfEven (juce::jmax (bounds.getWidth() + 2.0f * spread, 0.0f)));
    const auto height = juce::jmax (1, (int) roundHalfEven (juce::jmax (bounds.getHeight() + 2.0f * spread, 0.0f)));
    const auto image = getShadowImage (width, height, cornerRadius, colour, blur);

    const auto x = (int) roundHalfEven (bounds.getX() - spread);
    const auto y = (int) roundHalfEven (bounds.getY() - spread + offsetY);
    // Blur is clamped to 2 here as getShadowImage clamps it, so this margin matches the image's;
    // drawing at (x − margin, y − margin) then lands its rectangle at (x, y).
    const auto margin = shadowImageMargin (juce::jmax (blur, 2));

    if (! image.isValid() || g.getClipBounds().isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (image, juce::AffineTransform::translation ((float) (x - margin), (float) (y - margin)));
    g.fillAll();
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style)
{
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    const auto radius = style.cornerRadius;

    juce::Path outline;
    outline.addRoundedRectangle (bounds, radius);

    juce::Graphics::ScopedSaveState state (g);
    // Shadows drawn after this clip show only inside the panel, through whatever translucency the
    // fill has.
    g.reduceClipRegion (outline);

    drawPanelShadow (g, bounds, radius, style.shadowColour1, style.shadowBlur1, style.shadowSpread1, style.shadowOffsetY1);
    drawPanelShadow (g, bounds, radius, style.shadowColour2, style.shadowBlur2, style.shadowSpread2, style.shadowOffsetY2);

    g.setGradientFill (juce::ColourGradient (style.fillTop, x, y, style.fillBottom, x, y + h, false));
    g.fillRoundedRectangle (bounds, radius);

    const auto innerX = x + 1.5f;
    const auto innerY = y + 1.5f;
    const auto innerW = juce::jmax (w - 3.0f, 0.0f);
    const auto innerH = juce::jmax (h - 3.0f, 0.0f);
    const auto centreX = innerX + innerW / 2.0f;

    // For h = 100 the inner area is 97 high, the highlight covers y+1.5 to y+47.5 and the shade
    // y+46.5 to y+98.5, so the bands overlap by one pixel.
    const auto highlightH = juce::jmin (innerH, 0.46f * h);
    g.setGradientFill (juce::ColourGradient (style.topHighlight, centreX, innerY,
                                             style.topHighlight.withAlpha ((juce::uint8) 0), centreX, innerY + highlightH,
                                             false));
    g.fillRect (juce::Rectangle<float> (innerX, innerY, innerW, highlightH));

    const auto shadeH = juce::jmin (innerH, 0.52f * h);
    const auto shadeY = innerY + innerH - shadeH;
    g.setGradientFill (juce::ColourGradient (style.bottomShade.withAlpha ((juce::uint8) 0), centreX, shadeY,
                                             style.bottomShade, centreX, shadeY + shadeH,
                                             false));
    g.fillRect (juce::Rectangle<float> (innerX, shadeY, innerW, shadeH));

    g.setColour (style.borderColour);
    // The half-pixel inset keeps a one-pixel stroke inside the bounds instead of straddling their
    // edge.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f),
                            radius, style.borderThickness);
}
} // namespace orlenk::ui
