// The scales printed beside the fader grooves of the background read true: each dBFS mark sits
// where the level meter's bar ends at that level, each gain mark where the fader's thumb stands
// at that gain. Changing the meter curve, the gain range or the layout without the art fails here.

#include "processor/dsp/MeterBallistics.h"
#include "ui/controls/IOVerticalSlider.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
// The background is drawn at twice the editor's 512 x 528 window.
constexpr float artScale = 2.0f;

struct Groove
{
    const char* name;
    juce::Rectangle<int> meter;     // the meter's bounds in the editor
    juce::Rectangle<int> slider;    // its fader's bounds
    int meterTickX;                 // a column through the meter's tick marks (outer side)
    int gainTickX;                  // a column through the gain tick marks (inner side)
};

const Groove grooves[] {
    { "input", { 64, 176, 8, 176 }, { 28, 146, 80, 298 }, 56, 79 },
    { "output", { 440, 176, 8, 176 }, { 404, 146, 80, 298 }, 456, 433 },
};

// Row (in editor pixels) of the brightest mark near `expectedY` in the column, or -1 without a mark.
float markNear (const juce::Image& art, int columnX, float expectedY)
{
    const int x = juce::roundToInt ((float) columnX * artScale);
    const int centre = juce::roundToInt (expectedY * artScale);
    float best = 0.0f;
    int bestRow = -1;

    for (int row = centre - 10; row <= centre + 10; ++row)
    {
        const auto brightness = art.getPixelAt (x, row).getBrightness();
        if (brightness > best)
        {
            best = brightness;
            bestRow = row;
        }
    }

    return best > 0.6f ? ((float) bestRow + 0.5f) / artScale : -1.0f;
}
} // namespace

TEST (FaderScaleArt, DbfsMarksSitWhereTheMeterDrawsThoseLevels)
{
    const auto art = juce::ImageCache::getFromMemory (BinaryData::PEDALS_BG_png, BinaryData::PEDALS_BG_pngSize);
    ASSERT_TRUE (art.isValid());

    for (const auto& groove : grooves)
    {
        SCOPED_TRACE (groove.name);
        for (const float db : { 0.0f, -6.0f, -12.0f, -18.0f, -24.0f, -40.0f, -60.0f })
        {
            SCOPED_TRACE (db);
            // The meter's bar is level x height tall, standing on the meter's bottom.
            const auto barTop = (float) groove.meter.getBottom()
                              - kol::dsp::dbToMeterPosition (db) * (float) groove.meter.getHeight();
            EXPECT_NEAR (markNear (art, groove.meterTickX, barTop), barTop, 1.0f);
        }
    }
}

TEST (FaderScaleArt, GainMarksSitWhereTheFaderThumbStandsAtThoseGains)
{
    const auto art = juce::ImageCache::getFromMemory (BinaryData::PEDALS_BG_png, BinaryData::PEDALS_BG_pngSize);
    ASSERT_TRUE (art.isValid());

    for (const auto& groove : grooves)
    {
        SCOPED_TRACE (groove.name);
        orlenk::ui::IOVerticalSlider fader ("IN");
        fader.setLabelFontHeight (16);
        fader.setRange (-30.0, 30.0);
        fader.setBounds (groove.slider);

        // The thumb's travel is the slider's track, as its look-and-feel lays it out.
        const auto track = fader.getLookAndFeel().getSliderLayout (fader).sliderBounds
                               .translated (groove.slider.getX(), groove.slider.getY());
        EXPECT_EQ (track.getY(), groove.meter.getY()) << "the fader travels along the meter";
        EXPECT_EQ (track.getBottom(), groove.meter.getBottom());

        for (const double gain : { 30.0, 20.0, 10.0, 0.0, -10.0, -20.0, -30.0 })
        {
            SCOPED_TRACE (gain);
            const auto thumbY = (float) track.getBottom() - (float) fader.valueToProportionOfLength (gain) * (float) track.getHeight();
            EXPECT_NEAR (markNear (art, groove.gainTickX, thumbY), thumbY, 1.0f);
        }
    }
}
