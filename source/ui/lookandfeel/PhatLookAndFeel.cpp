/*
 * Editor look-and-feel that resolves fonts to the embedded typefaces and draws rotary knobs by
 * rotating and fitting a bitmap loaded at construction.
 */
#include "ui/lookandfeel/PhatLookAndFeel.h"

#include "ui/lookandfeel/EmbeddedFonts.h"

#include <BinaryData.h>

namespace orlenk::ui
{
PhatLookAndFeel::PhatLookAndFeel()
{
    loadEmbeddedTypefaces();
    knobImage = juce::ImageCache::getFromMemory (BinaryData::QEV_PEDALS_OD_KNOB_png, BinaryData::QEV_PEDALS_OD_KNOB_pngSize);
}

juce::Typeface::Ptr PhatLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return resolveTypefaceForFont (embeddedTypefaces(), font);
}

void PhatLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                        juce::Slider& slider)
{
    if (! knobImage.isValid() || knobImage.getBounds().isEmpty())
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    // The angle is absolute, so the bitmap's own upright orientation marks angle 0.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto imageWidth = (float) knobImage.getWidth();
    const auto imageHeight = (float) knobImage.getHeight();
    // Uniform fit: a 200×200 bitmap in a 100×80 slider scales by 0.4 to 80×80 and is offset 10
    // pixels right to centre it.
    const auto scale = juce::jmin ((float) width / imageWidth, (float) height / imageHeight);

    // Rotation about the bitmap's centre comes before scaling and translation, so the knob turns
    // in place.
    const auto transform = juce::AffineTransform::rotation (angle, imageWidth / 2.0f, imageHeight / 2.0f)
                               .scaled (scale)
                               .translated (((float) width - scale * imageWidth) / 2.0f + (float) x,
                                            ((float) height - scale * imageHeight) / 2.0f + (float) y);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (knobImage, transform);
}
} // namespace orlenk::ui
