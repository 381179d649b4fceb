#pragma once

// Opens an editor in a real desktop window (under Xvfb in CI) and drives it as a user would: mouse
// and key events go in through the window's peer, so hit testing, mouse capture, focus, global mouse
// listeners and key listeners all run as they do for a real user.

#include "support/TestEnvironment.h"
#include "ui/DesktopWindow.h"
#include "support/X11TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace kol::test::ui
{
class EditorWindow
{
public:
    // Takes the editor over and puts it on the desktop as a top-level window.
    explicit EditorWindow (std::unique_ptr<juce::Component> editorToShow)
        : editor (std::move (editorToShow))
    {
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true);
        waitUntilOnScreen (*editor);
    }

    ~EditorWindow() { close(); }

    void close()
    {
        if (editor != nullptr)
        {
            editor.reset();
            EXPECT_TRUE (kol::test::pumpPostedMessages());
        }
    }

    juce::Component& component() { return *editor; }
    juce::ComponentPeer* peer() { return editor != nullptr ? editor->getPeer() : nullptr; }

    // Runs the message loop for a fixed time: to pace input, never to wait for work (pumpUntil).
    static void pump (int ms) { kol::test::pumpMessages (ms); }

    // Lets what the last input posted run.
    static void settle() { EXPECT_TRUE (kol::test::pumpPostedMessages()); }

    // Position of a point of a component in the window's coordinates.
    juce::Point<float> toWindow (juce::Component& target, juce::Point<int> local) const
    {
        return editor->getLocalPoint (&target, local).toFloat();
    }

    void mouseMove (juce::Point<float> p) { send (p, {}); }
    void mouseDown (juce::Point<float> p, juce::ModifierKeys extra = {})
    {
        send (p, extra.withFlags (juce::ModifierKeys::leftButtonModifier));
    }
    void mouseUp (juce::Point<float> p) { send (p, {}); }

    // A press and release at the middle of the component (or at a point of it).
    void click (juce::Component& target, juce::ModifierKeys extra = {})
    {
        click (target, target.getLocalBounds().getCentre(), extra);
    }

    void click (juce::Component& target, juce::Point<int> local, juce::ModifierKeys extra = {})
    {
        const auto p = toWindow (target, local);
        mouseMove (p);
        mouseDown (p, extra);
        mouseUp (p);
        settle();
    }

    // A press and release at a point of the window.
    void clickAt (juce::Point<float> p)
    {
        mouseMove (p);
        mouseDown (p);
        mouseUp (p);
        settle();
    }

    // One wheel movement at a point of the window, as the system reports it.
    void wheel (juce::Point<float> p, float deltaY, bool smooth = false)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = smooth;
        details.isInertial = false;
        eventTime += 1000;

        if (auto* windowPeer = peer())
            windowPeer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p, eventTime, details);
    }

    // One ordinary wheel notch as the Linux peer reports it.
    static constexpr float wheelNotch = 50.0f / 256.0f;

    void doubleClick (juce::Component& target)
    {
        const auto p = toWindow (target, target.getLocalBounds().getCentre());
        mouseMove (p);

        for (int i = 0; i < 2; ++i)
        {
            send (p, juce::ModifierKeys::leftButtonModifier, 30);
            send (p, {}, 30);
        }

        settle();
    }

    // A press at the middle, a move by (dx, dy) in steps, and a release.
    void drag (juce::Component& target, juce::Point<int> delta, int steps = 10)
    {
        const auto start = toWindow (target, target.getLocalBounds().getCentre());
        mouseMove (start);
        mouseDown (start);

        for (int i = 1; i <= steps; ++i)
            send (start + delta.toFloat() * ((float) i / (float) steps), juce::ModifierKeys::leftButtonModifier);

        mouseUp (start + delta.toFloat());
        settle();
    }

    // A key press delivered to the focused component, as the window would.
    bool key (const juce::KeyPress& keyPress)
    {
        const auto used = peer() != nullptr && peer()->handleKeyPress (keyPress);
        settle();
        return used;
    }

    // What the window shows, painted at a scale.
    juce::Image snapshot (float scale = 1.0f) { return editor->createComponentSnapshot (editor->getLocalBounds(), true, scale); }

    // What the X server shows for the window, embedded child windows included, at this moment:
    // wait for what it should show with pumpUntil.
    juce::Image screenPixels()
    {
        return peer() != nullptr ? captureWindowPixels (peer()->getNativeHandle(), editor->getWidth(), editor->getHeight())
                                 : juce::Image();
    }

    // Writes an image as a PNG into the build folder's "screenshots" folder and returns the file.
    static juce::File savePng (const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                .getParentDirectory().getChildFile ("screenshots");
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();

        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (image, stream);
        return file;
    }

    juce::File saveScreenshot (const juce::String& name, float scale = 1.0f) { return savePng (snapshot (scale), name); }

private:
    // Events carry their own, well separated times unless asked, so separate clicks never
    // count as a double click.
    void send (juce::Point<float> p, juce::ModifierKeys mods, int msAfterPrevious = 1000)
    {
        eventTime += msAfterPrevious;

        if (auto* windowPeer = peer())
            windowPeer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                          juce::MouseInputSource::defaultPressure,
                                          juce::MouseInputSource::defaultOrientation, eventTime);
    }

    std::unique_ptr<juce::Component> editor;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};
} // namespace kol::test::ui
