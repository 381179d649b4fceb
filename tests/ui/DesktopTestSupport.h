#pragma once

// Helpers for tests that need a real window (run under Xvfb): a desktop window with keyboard
// focus, mouse and wheel input sent through its peer as the system would, and screenshots.

#include "support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace kol::test::ui
{
// A plain dark window on the desktop, in front and focused.
class TestWindow : public juce::Component
{
public:
    explicit TestWindow (int width = 512, int height = 528)
    {
        setOpaque (true);
        setSize (width, height);
        addToDesktop (0);
        setVisible (true);
        toFront (true);
        kol::test::pumpMessages (30);
    }

    ~TestWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF2D2D2Du)); }
};

// Sends input to the window's peer at positions in the window's own coordinates.
class PeerInput
{
public:
    explicit PeerInput (juce::Component& target) : window (target) {}

    void move (juce::Point<float> position) { send (position, {}); }

    void click (juce::Point<float> position)
    {
        move (position);
        send (position, juce::ModifierKeys::leftButtonModifier);
        send (position, {});
        kol::test::pumpMessages (5);
    }

    void wheel (juce::Point<float> position, float deltaY, bool smooth = false)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = smooth;
        details.isInertial = false;
        peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, nextTime(), details);
    }

    // One ordinary wheel notch as the Linux peer reports it.
    static constexpr float notch = 50.0f / 256.0f;

private:
    void send (juce::Point<float> position, juce::ModifierKeys mods)
    {
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 nextTime());
    }

    juce::ComponentPeer& peer()
    {
        auto* p = window.getPeer();
        jassert (p != nullptr);
        return *p;
    }

    juce::int64 nextTime() { return time = juce::jmax (time + 20, juce::Time::currentTimeMillis()); }

    juce::Component& window;
    juce::int64 time = 0;
};

// Where screenshots go: a folder beside the test executable.
inline juce::File screenshotFile (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("screenshots");
    folder.createDirectory();
    return folder.getChildFile (name);
}

inline void writeScreenshot (juce::Component& window, const juce::String& name)
{
    const auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    auto file = screenshotFile (name);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
}
} // namespace kol::test::ui
