#pragma once

// Helpers for the interface toolkit's tests: virtual time, synthesised mouse events, repaint
// counting without a window, and rendering components into images.

#include "ui/controls/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace kol::test::ui
{
// Drives the toolkit's clocks (millisecond and high-resolution) while alive.
class VirtualClock
{
public:
    explicit VirtualClock (juce::uint32 startMs = 1000000)
    {
        current() = startMs;
        orlenk::ui::setClockSource (&read);
        orlenk::ui::setHiResClockSource (&readHiRes);
    }

    ~VirtualClock()
    {
        orlenk::ui::setClockSource (nullptr);
        orlenk::ui::setHiResClockSource (nullptr);
    }

    juce::uint32 now() const { return current(); }
    juce::uint32 advance (juce::uint32 ms) { return current() += ms; }

private:
    static juce::uint32& current()
    {
        static juce::uint32 ms = 0;
        return ms;
    }

    static juce::uint32 read() { return current(); }
    static double readHiRes() { return (double) current(); }

    JUCE_DECLARE_NON_COPYABLE (VirtualClock)
};

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys leftWithShift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys leftWithAlt { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };

inline juce::MouseEvent mouseEvent (juce::Component& component,
                                    juce::Point<float> position,
                                    juce::ModifierKeys mods = leftButton,
                                    juce::Point<float> downPosition = {},
                                    int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             downPosition,
             now,
             clicks,
             false };
}

// Counts the repaint requests that reach a component, without any window: installed as the
// component's cached image, which the framework tells about every repaint. The component owns it.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    static RepaintCounter& attachTo (juce::Component& component)
    {
        auto* counter = new RepaintCounter();
        component.setCachedComponentImage (counter);
        counter->count = 0;
        return *counter;
    }

    int count = 0;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
    void releaseResources() override {}
};

// The component and its children painted into a transparent ARGB image of its size.
inline juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

// Each channel of the pixel within tolerance of the expected ARGB colour.
inline ::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2)
{
    const auto actual = image.getPixelAt (x, y);
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true)
                                         << ", expected " << expected.toDisplayString (true);
}

// Number of pixels with any opacity.
inline int countInkedPixels (const juce::Image& image)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ++count;

    return count;
}
} // namespace kol::test::ui
