#pragma once

// The X display that the host tests run on (Xvfb): screen grabs and synthesised mouse and key
// input through the XTest extension, which reach plug-in windows as a user's input does.

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Xlib's macros clash with names used by the tests.
#undef None
#undef Bool
#undef Status
#undef True
#undef False

namespace kol::test
{
class X11Screen
{
public:
    X11Screen() : display (XOpenDisplay (nullptr)) {}

    ~X11Screen()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const noexcept { return display != nullptr; }

    // The screen's pixels in the given area, opaque.
    juce::Image grab (juce::Rectangle<int> area) const
    {
        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        auto* xImage = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                  (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

        if (xImage == nullptr)
            return image;

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (xImage, x, y);
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff),
                                                      (juce::uint8) ((pixel >> 8) & 0xff),
                                                      (juce::uint8) (pixel & 0xff)));
            }

        XDestroyImage (xImage);
        return image;
    }

    void moveTo (juce::Point<int> screenPosition) const
    {
        XTestFakeMotionEvent (display, -1, screenPosition.x, screenPosition.y, CurrentTime);
        XFlush (display);
    }

    // Button 1 is the left button, 3 the right one.
    void click (juce::Point<int> screenPosition, unsigned int button = 1) const
    {
        moveTo (screenPosition);
        XTestFakeButtonEvent (display, button, 1, CurrentTime);
        XTestFakeButtonEvent (display, button, 0, CurrentTime);
        XFlush (display);
    }

    // A key of the keyboard, by its X key symbol (XK_a, XK_c, ...).
    void pressKey (KeySym symbol) const
    {
        const auto code = XKeysymToKeycode (display, symbol);
        XTestFakeKeyEvent (display, code, 1, CurrentTime);
        XTestFakeKeyEvent (display, code, 0, CurrentTime);
        XFlush (display);
    }

private:
    ::Display* display;

    JUCE_DECLARE_NON_COPYABLE (X11Screen)
};
} // namespace kol::test
