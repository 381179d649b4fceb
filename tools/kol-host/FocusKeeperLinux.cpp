#include "FocusKeeper.h"

// The framework's X connection, to tell the host's own X errors from the plug-in's.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

#include <poll.h>
#include <unistd.h>

namespace kol::host
{
namespace
{
std::atomic<Display*> watcherDisplay { nullptr };
std::atomic<Display*> hostDisplay { nullptr };
XErrorHandler handlerBefore = nullptr;

// The process's X error handler, as a GTK host has one: an X error on the plug-in's connection
// that the plug-in did not trap goes to the handler installed before (Xlib's own prints it and
// ends the process). Errors on the host's own connections are ignored, as the framework does in
// an application: the watcher's, about windows that vanish between two queries, and the
// framework's, which can query a window that the window manager has just destroyed.
int endOnThePluginsErrors (Display* display, XErrorEvent* event)
{
    if (display == watcherDisplay.load() || display == hostDisplay.load())
        return 0;

    return handlerBefore != nullptr ? handlerBefore (display, event) : 0;
}

void installErrorHandlerOnce()
{
    static const bool installed = [] { handlerBefore = XSetErrorHandler (endOnThePluginsErrors); return true; }();
    juce::ignoreUnused (installed);
}
} // namespace

// Watches the focus on a connection of its own, so the framework's display lock plays no part. It
// sleeps until the X server reports a focus change on the top-level window: the focus moving into
// one of its children is reported there too.
struct FocusKeeper::Watcher : private juce::Thread
{
    explicit Watcher (::Window window) : juce::Thread ("kol-host focus"), topLevel (window)
    {
        hostDisplay = juce::XWindowSystem::getInstance()->getDisplay();
        installErrorHandlerOnce();
        display = XOpenDisplay (nullptr);
        watcherDisplay = display;

        if (display != nullptr && pipe (wakeUp) == 0)
            startThread();
    }

    ~Watcher() override
    {
        if (isThreadRunning())
        {
            signalThreadShouldExit();
            const char byte = 0;
            juce::ignoreUnused (write (wakeUp[1], &byte, 1));
            stopThread (2000);
        }

        for (auto fd : wakeUp)
            if (fd >= 0)
                close (fd);

        if (display != nullptr)
            XCloseDisplay (display);

        watcherDisplay = nullptr;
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

    // A line of the key trace, when a test asked for one.
    static void trace (const juce::String& event)
    {
        juce::ComponentPeer::traceKeyEvent (event.toRawUTF8(), nullptr);
    }

    void takeBackFocusFromInside()
    {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus (display, &focus, &revert);
        const auto inside = focus != topLevel && isInsideTopLevel (focus);
        trace ("X focus now on window " + juce::String::toHexString ((juce::pointer_sized_int) focus)
               + (focus == topLevel ? " (the top-level)" : inside ? " (inside the top-level: taken back)" : ""));

        if (inside)
        {
            XSetInputFocus (display, topLevel, RevertToParent, CurrentTime);
            XFlush (display);
        }
    }

    void run() override
    {
        XSelectInput (display, topLevel, FocusChangeMask);
        takeBackFocusFromInside();

        while (! threadShouldExit())
        {
            bool focusChanged = false;

            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);

                if (event.type == FocusIn || event.type == FocusOut)
                {
                    focusChanged = true;
                    trace (juce::String (event.type == FocusIn ? "X focus in" : "X focus out") + " at the top-level, mode "
                           + juce::String (event.xfocus.mode) + " detail " + juce::String (event.xfocus.detail));
                }
            }

            if (focusChanged)
                takeBackFocusFromInside();

            pollfd fds[] = { { ConnectionNumber (display), POLLIN, 0 }, { wakeUp[0], POLLIN, 0 } };

            if (XPending (display) == 0)
                poll (fds, 2, -1);
        }
    }

    Display* display = nullptr;
    int wakeUp[2] = { -1, -1 };
    const ::Window topLevel;
};

FocusKeeper::FocusKeeper (void* topLevelNativeHandle)
    : watcher (std::make_unique<Watcher> ((::Window) (juce::pointer_sized_uint) topLevelNativeHandle))
{
}

FocusKeeper::~FocusKeeper() = default;
} // namespace kol::host
