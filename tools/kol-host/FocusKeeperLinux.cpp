#include "FocusKeeper.h"

#include <juce_core/juce_core.h>

#include <X11/Xlib.h>

namespace kol::host
{
// Watches the focus on a connection of its own, so the framework's display lock plays no part.
struct FocusKeeper::Watcher : private juce::Thread
{
    explicit Watcher (::Window window) : juce::Thread ("kol-host focus"), topLevel (window)
    {
        // Errors about windows that vanish between two queries are expected here; the default
        // handler would end the process.
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        display = XOpenDisplay (nullptr);

        if (display != nullptr)
            startThread();
    }

    ~Watcher() override
    {
        stopThread (2000);

        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isInsideTopLevel (::Window window)
    {
        for (;;)
        {
            if (window == topLevel)
                return true;

            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (window == 0 || window == PointerRoot || ! XQueryTree (display, window, &root, &parent, &children, &count))
                return false;

            if (children != nullptr)
                XFree (children);

            if (parent == 0 || parent == root)
                return false;

            window = parent;
        }
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus (display, &focus, &revert);

            if (focus != topLevel && isInsideTopLevel (focus))
            {
                XSetInputFocus (display, topLevel, RevertToParent, CurrentTime);
                XFlush (display);
            }

            wait (2);
        }
    }

    Display* display = nullptr;
    const ::Window topLevel;
};

FocusKeeper::FocusKeeper (void* topLevelNativeHandle)
    : watcher (std::make_unique<Watcher> ((::Window) (juce::pointer_sized_uint) topLevelNativeHandle))
{
}

FocusKeeper::~FocusKeeper() = default;
} // namespace kol::host
