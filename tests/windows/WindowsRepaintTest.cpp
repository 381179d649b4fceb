// The repaint fallback of source/platform in a real window. Wine's DXGI reports no vertical blank,
// as remote desktops and some drivers do not: without the fallback JUCE would show a window's first
// paint only.

#include "platform/RepaintFallback.h"
#include "ui/EditorWindowHarness.h"
#include "ui/controls/AnimationClock.h"

#include <gtest/gtest.h>

namespace
{
using kol::test::ui::EditorWindow;

// A plain colour that its 16 ms timer keeps on screen through the fallback, as the editor's does.
// Opaque like a plug-in's window (a window that is not is painted whole on every flush).
class Swatch : public juce::Component,
               private juce::Timer
{
public:
    Swatch()
    {
        setOpaque (true);
        setSize (160, 100);
        startTimer (16);
    }

    void show (juce::Colour c)
    {
        colour = c;
        repaint();
    }

    void paint (juce::Graphics& g) override { g.fillAll (colour); }

private:
    void timerCallback() override { fallback.tick (orlenk::ui::nowMs()); }

    juce::Colour colour { juce::Colours::black };
    kol::platform::RepaintFallback fallback { *this };
};

juce::Colour shownAtCentre (EditorWindow& window)
{
    const auto pixels = window.screenPixels();
    return pixels.isValid() ? pixels.getPixelAt (pixels.getWidth() / 2, pixels.getHeight() / 2) : juce::Colour();
}
} // namespace

TEST (WindowsRepaint, EveryChangeReachesTheScreenWithoutAVerticalBlank)
{
    auto owned = std::make_unique<Swatch>();
    auto& swatch = *owned;
    EditorWindow window (std::move (owned));
    ASSERT_TRUE (kol::test::pumpUntil ([&window] { return shownAtCentre (window) == juce::Colours::black; }));
    ASSERT_EQ (shownAtCentre (window), juce::Colours::black);

    // Several changes in a row: the fallback keeps working after its first paint.
    for (auto colour : { juce::Colour (0xffd368ac), juce::Colour (0xff2d2d2d), juce::Colour (0xfff2f0e9) })
    {
        swatch.show (colour);
        EXPECT_TRUE (kol::test::pumpUntil ([&window, colour] { return shownAtCentre (window) == colour; }));
        EXPECT_EQ (shownAtCentre (window).toString(), colour.toString());
    }
}
