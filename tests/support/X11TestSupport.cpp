// JUCE's public headers show its X window system only with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "support/X11TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
 #include <atomic>
 #include <functional>
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
 #include <dlfcn.h>
 #include <poll.h>
#endif

namespace kol::test
{
#if JUCE_LINUX
namespace
{
// libX11 is opened at run time, as JUCE itself does, so the tests need no X11 link.
struct X11
{
    // Every symbol is looked up separately, and any that is missing stays null. Each caller checks
    // the ones it uses, and without a display nearly every function returns false, null or an
    // empty image.
    X11()
    {
        if (std::getenv ("DISPLAY") == nullptr || (library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL)) == nullptr)
            return;

        openDisplay = reinterpret_cast<decltype (openDisplay)> (dlsym (library, "XOpenDisplay"));
        internAtom = reinterpret_cast<decltype (internAtom)> (dlsym (library, "XInternAtom"));
        getImage = reinterpret_cast<decltype (getImage)> (dlsym (library, "XGetImage"));
        sync = reinterpret_cast<decltype (sync)> (dlsym (library, "XSync"));
        setErrorHandler = reinterpret_cast<decltype (setErrorHandler)> (dlsym (library, "XSetErrorHandler"));
        stringToKeysym = reinterpret_cast<decltype (stringToKeysym)> (dlsym (library, "XStringToKeysym"));
        keysymToKeycode = reinterpret_cast<decltype (keysymToKeycode)> (dlsym (library, "XKeysymToKeycode"));
        createSimpleWindow = reinterpret_cast<decltype (createSimpleWindow)> (dlsym (library, "XCreateSimpleWindow"));
        mapWindow = reinterpret_cast<decltype (mapWindow)> (dlsym (library, "XMapWindow"));
        destroyWindow = reinterpret_cast<decltype (destroyWindow)> (dlsym (library, "XDestroyWindow"));
        unmapWindow = reinterpret_cast<decltype (unmapWindow)> (dlsym (library, "XUnmapWindow"));
        setInputFocus = reinterpret_cast<decltype (setInputFocus)> (dlsym (library, "XSetInputFocus"));
        getInputFocus = reinterpret_cast<decltype (getInputFocus)> (dlsym (library, "XGetInputFocus"));
        queryTree = reinterpret_cast<decltype (queryTree)> (dlsym (library, "XQueryTree"));
        freeData = reinterpret_cast<decltype (freeData)> (dlsym (library, "XFree"));
        sendEvent = reinterpret_cast<decltype (sendEvent)> (dlsym (library, "XSendEvent"));

        // XTest is optional: without it the fake* pointers stay null, so pointer moves, clicks and
        // key presses report false.
        if (auto* xtest = dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL))
        {
            fakeMotion = reinterpret_cast<decltype (fakeMotion)> (dlsym (xtest, "XTestFakeMotionEvent"));
            fakeButton = reinterpret_cast<decltype (fakeButton)> (dlsym (xtest, "XTestFakeButtonEvent"));
            fakeKey = reinterpret_cast<decltype (fakeKey)> (dlsym (xtest, "XTestFakeKeyEvent"));
        }

        // Kept open on purpose: the server drops created atoms when its last client leaves.
        if (openDisplay != nullptr && internAtom != nullptr && getImage != nullptr && sync != nullptr)
            display = openDisplay (nullptr);
    }

    void* library = nullptr;
    Display* (*openDisplay) (const char*) = nullptr;
    Atom (*internAtom) (Display*, const char*, Bool) = nullptr;
    XImage* (*getImage) (Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int) = nullptr;
    int (*sync) (Display*, Bool) = nullptr;
    XErrorHandler (*setErrorHandler) (XErrorHandler) = nullptr;
    KeySym (*stringToKeysym) (const char*) = nullptr;
    KeyCode (*keysymToKeycode) (Display*, KeySym) = nullptr;
    Window (*createSimpleWindow) (Display*, Window, int, int, unsigned int, unsigned int, unsigned int, unsigned long, unsigned long) = nullptr;
    int (*mapWindow) (Display*, Window) = nullptr;
    int (*destroyWindow) (Display*, Window) = nullptr;
    int (*unmapWindow) (Display*, Window) = nullptr;
    int (*setInputFocus) (Display*, Window, int, Time) = nullptr;
    int (*getInputFocus) (Display*, Window*, int*) = nullptr;
    Status (*queryTree) (Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*freeData) (void*) = nullptr;
    Status (*sendEvent) (Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*fakeMotion) (Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton) (Display*, unsigned int, Bool, unsigned long) = nullptr;
    int (*fakeKey) (Display*, unsigned int, Bool, unsigned long) = nullptr;
    Display* display = nullptr;
};

X11& x11()
{
    // Built on first use; every function here shares this single connection.
    static X11 instance;
    return instance;
}

// Errors counted by connection, for the few connections a test process has.
struct ErrorCount
{
    // Claimed by the first error that arrives from a connection; after that the slot belongs to
    // that display.
    std::atomic<Display*> display { nullptr };
    std::atomic<int> errors { 0 };
};

// Once all 16 slots are claimed, errors from any further connection are not counted.
ErrorCount errorCounts[16];

int countError (Display* display, XErrorEvent*)
{
    for (auto& count : errorCounts)
    {
        auto* expected = static_cast<Display*> (nullptr);

        // A slot either already belongs to this display or is empty and gets claimed here. If
        // another thread claims it first, the search moves on, so a display may end up with two
        // slots; xErrorsOfOtherConnections sums over all slots, so none of its errors is lost.
        if (count.display.load() == display || count.display.compare_exchange_strong (expected, display))
        {
            ++count.errors;
            break;
        }
    }

    // Xlib ignores the handler's return value; the only effect is that the process keeps running.
    return 0;
}
} // namespace
#endif

void createWindowManagerAtoms()
{
   #if JUCE_LINUX
    auto& x = x11();

    if (x.display == nullptr)
        return;

    // Installed before the atoms are interned, so any error from that point on is counted instead
    // of ending the process.
    if (x.setErrorHandler != nullptr)
        x.setErrorHandler (countError);

    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                              "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                              "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS" })
        x.internAtom (x.display, name, False);
   #endif
}

juce::Image captureWindowPixels (void* nativeWindowHandle, int width, int height)
{
   #if JUCE_LINUX
    auto& x = x11();

    if (x.display == nullptr || nativeWindowHandle == nullptr || width <= 0 || height <= 0)
        return {};

    // Waits until the server has handled every request sent so far, so the capture reflects the
    // drawing that came before it.
    x.sync (x.display, False);
    // The native handle is the X window id, carried through a pointer-sized integer.
    auto* pixels = x.getImage (x.display, (Drawable) (juce::pointer_sized_uint) nativeWindowHandle,
                               0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap);

    // XGetImage gives null on failure, for example for an unmapped window or an area that lies
    // outside it.
    if (pixels == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, width, height, false);

    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
        {
            // Red comes from bits 16-23, green from 8-15 and blue from 0-7 of each pixel value;
            // 0x336699 becomes (0x33, 0x66, 0x99).
            const auto value = XGetPixel (pixels, px, py);
            image.setPixelAt (px, py, juce::Colour ((juce::uint8) ((value >> 16) & 0xff),
                                                    (juce::uint8) ((value >> 8) & 0xff),
                                                    (juce::uint8) (value & 0xff)));
        }

    // Frees the XImage together with its pixel data.
    XDestroyImage (pixels);
    return image;
   #else
    juce::ignoreUnused (nativeWindowHandle, width, height);
    return {};
   #endif
}
bool movePointerTo (juce::Point<int> screenPoint)
{
   #if JUCE_LINUX
    auto& x = x11();

    if (x.display == nullptr || x.fakeMotion == nullptr)
        return false;

    // Screen -1 means the current screen; the event takes effect without delay.
    x.fakeMotion (x.display, -1, screenPoint.x, screenPoint.y, 0);
    x.sync (x.display, False);
    return true;
   #else
    juce::ignoreUnused (screenPoint);
    return false;
   #endif
}

bool clickAtScreenPoint (juce::Point<int> screenPoint, unsigned int button)
{
   #if JUCE_LINUX
    auto& x = x11();

    // movePointerTo also checks the display, so a missing connection fails here before any button
    // event is sent.
    if (x.fakeButton == nullptr || ! movePointerTo (screenPoint))
        return false;

    // Press, then release, on the same button, each with a 10 ms delay.
    x.fakeButton (x.display, button, True, 10);
    x.fakeButton (x.display, button, False, 10);
    x.sync (x.display, False);
    return true;
   #else
    juce::ignoreUnused (screenPoint, button);
    return false;
   #endif
}

#if JUCE_LINUX
namespace
{
// The key codes of "ctrl+shift+s": the modifiers first, the key last; empty when one is unknown.
juce::Array<KeyCode> keyCodesOf (X11& x, const char* keyNames)
{
    juce::Array<KeyCode> codes;

    if (x.display == nullptr || x.stringToKeysym == nullptr || x.keysymToKeycode == nullptr)
        return codes;

    // "ctrl+shift+s" splits into three tokens and maps to Control_L, Shift_L and s, in that order.
    for (auto name : juce::StringArray::fromTokens (keyNames, "+", {}))
    {
        if (name == "ctrl" || name == "shift" || name == "alt")
            name = name == "ctrl" ? "Control_L" : name == "shift" ? "Shift_L" : "Alt_L";

        const auto code = x.keysymToKeycode (x.display, x.stringToKeysym (name.toRawUTF8()));

        // An unknown name yields keycode 0; the whole result is then empty, so no key is ever left
        // pressed halfway.
        if (code == 0)
            return {};

        codes.add (code);
    }

    return codes;
}
} // namespace
#endif

bool pressKey (const char* keySymbolName)
{
   #if JUCE_LINUX
    auto& x = x11();
    const auto codes = keyCodesOf (x, keySymbolName);

    if (x.fakeKey == nullptr || codes.isEmpty())
        return false;

    // Keys go down in order and come up in reverse: for ctrl+s that is Control_L down, s down, s
    // up, Control_L up.
    for (auto code : codes)
        x.fakeKey (x.display, code, True, 10);

    for (int i = codes.size(); --i >= 0;)
        x.fakeKey (x.display, codes[i], False, 10);

    x.sync (x.display, False);
    return true;
   #else
    juce::ignoreUnused (keySymbolName);
    return false;
   #endif
}

#if JUCE_LINUX
bool setKeyDown (const char* keySymbolName, bool down)
{
    auto& x = x11();
    const auto codes = keyCodesOf (x, keySymbolName);

    // Only a single key is accepted here; names with modifiers are refused.
    if (x.fakeKey == nullptr || codes.size() != 1)
        return false;

    x.fakeKey (x.display, codes[0], down ? True : False, 0);
    x.sync (x.display, False);
    return true;
}

int xErrorsOfOtherConnections()
{
    // JUCE's own connection, excluded below together with this support's.
    auto* hostDisplay = juce::XWindowSystem::getInstance()->getDisplay();
    int errors = 0;

    for (auto& count : errorCounts)
        if (auto* display = count.display.load(); display != nullptr && display != x11().display && display != hostDisplay)
            errors += count.errors.load();

    return errors;
}

namespace
{
// The shared path for single-window requests: it needs the connection, the specific Xlib call and
// a window. It then syncs, so the request has reached the server before the function returns.
bool onWindow (void* window, bool available, const std::function<void (Display*, Window)>& call)
{
    auto& x = x11();

    if (x.display == nullptr || ! available || window == nullptr)
        return false;

    call (x.display, (Window) (juce::pointer_sized_uint) window);
    x.sync (x.display, False);
    return true;
}
} // namespace

bool focusNativeWindow (void* window)
{
    auto& x = x11();
    return onWindow (window, x.setInputFocus != nullptr,
                     [&x] (Display* d, Window w) { x.setInputFocus (d, w, RevertToParent, CurrentTime); });
}

bool unmapNativeWindow (void* window)
{
    auto& x = x11();
    return onWindow (window, x.unmapWindow != nullptr, [&x] (Display* d, Window w) { x.unmapWindow (d, w); });
}

bool destroyNativeWindow (void* window)
{
    auto& x = x11();
    return onWindow (window, x.destroyWindow != nullptr, [&x] (Display* d, Window w) { x.destroyWindow (d, w); });
}

bool sendKeyToWindow (void* window, const char* keySymbolName)
{
    constexpr int xKeyPress = 2; // X's KeyPress: the framework keeps the name for its class

    auto& x = x11();
    const auto codes = keyCodesOf (x, keySymbolName);

    // Only names that map to a single key are accepted; the && skips onWindow for anything else.
    return codes.size() == 1
        && onWindow (window, x.sendEvent != nullptr, [&x, code = codes[0]] (Display* d, Window w)
                     {
                         // A press event followed by a release event, built by hand rather than
                         // faked through XTest.
                         for (const auto type : { xKeyPress, KeyRelease })
                         {
                             XEvent event {};
                             event.xkey.type = type;
                             event.xkey.display = d;
                             event.xkey.window = w;
                             event.xkey.root = DefaultRootWindow (d);
                             event.xkey.time = CurrentTime;
                             event.xkey.keycode = code;
                             event.xkey.same_screen = True;
                             // With an empty event mask, X delivers the event to the client that
                             // created the window.
                             x.sendEvent (d, w, False, NoEventMask, &event);
                         }
                     });
}

void* focusedNativeWindow()
{
    auto& x = x11();
    Window focused = 0;
    int revertTo = 0;

    if (x.display == nullptr || x.getInputFocus == nullptr)
        return nullptr;

    x.getInputFocus (x.display, &focused, &revertTo);
    // Both no focus (0) and PointerRoot come back as null.
    return focused == PointerRoot ? nullptr : (void*) focused;
}

namespace
{
bool displayInputArrives (int timeoutMs)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return false;

    // Polls the connection's socket directly; Xlib's own queue is neither read nor counted here.
    pollfd descriptor { ConnectionNumber (display), POLLIN, 0 };
    // A timeout of 0 makes this an immediate check that does not wait.
    return ::poll (&descriptor, 1, timeoutMs) > 0 && (descriptor.revents & POLLIN) != 0;
}
} // namespace

bool waitForUnreadDisplayInput (int deadlineMs)
{
    return displayInputArrives (deadlineMs);
}

bool displayHasUnreadInput()
{
    return displayInputArrives (0);
}

int readDisplayInputAhead()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return 0;

    // Querying the pointer makes a round trip on JUCE's connection, which pulls every event that
    // arrived before the reply into Xlib's queue.
    juce::ignoreUnused (juce::Desktop::getMousePosition());
    // QLength counts the events that now sit in Xlib's queue.
    return QLength (display);
}

bool setWindowShown (void* window, bool shown)
{
    auto& x = x11();
    // Showing maps the window; hiding reuses the unmap path.
    return shown ? onWindow (window, x.mapWindow != nullptr, [&x] (Display* d, Window w) { x.mapWindow (d, w); })
                 : unmapNativeWindow (window);
}

namespace
{
// Everything ForeignWindow and FocusProxyWindow call, checked up front so that neither object is
// left half made.
bool haveWindowCalls (const X11& x)
{
    return x.display != nullptr && x.createSimpleWindow != nullptr && x.mapWindow != nullptr && x.destroyWindow != nullptr
        && x.setInputFocus != nullptr && x.getInputFocus != nullptr && x.queryTree != nullptr && x.freeData != nullptr;
}

Window parentOf (X11& x, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;

    // A failed query returns 0, which ends any walk up the tree.
    if (x.queryTree (x.display, window, &root, &parent, &children, &numChildren) == 0)
        return 0;

    if (children != nullptr)
        x.freeData (children);

    // A top-level window's parent is the root; returning 0 for it stops
    // focusIsInsideEmbeddedWindow's walk at the top.
    return parent == root ? 0 : parent;
}
} // namespace

ForeignWindow::ForeignWindow (juce::Rectangle<int> bounds)
{
    auto& x = x11();

    // Without these calls, window stays 0 and getHandle returns null.
    if (! haveWindowCalls (x))
        return;

    // A borderless top-level window on this support's connection, mapped and synced so it already
    // exists on the server when the constructor returns.
    window = x.createSimpleWindow (x.display, DefaultRootWindow (x.display), bounds.getX(), bounds.getY(),
                                   (unsigned int) bounds.getWidth(), (unsigned int) bounds.getHeight(), 0, 0, 0);
    x.mapWindow (x.display, (Window) window);
    x.sync (x.display, False);
}

ForeignWindow::~ForeignWindow()
{
    // Destroyed through this support's own connection, then synced.
    if (window != 0)
        destroyNativeWindow (getHandle());
}

FocusProxyWindow::FocusProxyWindow (void* hostWindow)
    : host ((juce::pointer_sized_uint) hostWindow)
{
    auto& x = x11();

    // A missing host leaves proxy at 0, so takeFocus returns false.
    if (! haveWindowCalls (x) || host == 0)
        return;

    // Where GTK keeps it: one pixel just outside the top-left corner.
    proxy = x.createSimpleWindow (x.display, (Window) host, -1, -1, 1, 1, 0, 0, 0);
    x.mapWindow (x.display, (Window) proxy);
    x.sync (x.display, False);
}

FocusProxyWindow::~FocusProxyWindow()
{
    if (proxy != 0)
    {
        auto& x = x11();
        x.destroyWindow (x.display, (Window) proxy);
        x.sync (x.display, False);
    }
}

bool FocusProxyWindow::takeFocus()
{
    auto& x = x11();

    if (proxy == 0)
        return false;

    x.setInputFocus (x.display, (Window) proxy, RevertToParent, CurrentTime);
    x.sync (x.display, False);
    return true;
}

bool FocusProxyWindow::hasFocus() const
{
    return focusedWindow() == proxy;
}

bool FocusProxyWindow::focusIsInsideEmbeddedWindow() const
{
    auto& x = x11();
    const auto focused = focusedWindow();

    // Excludes no focus, the proxy and the host window itself.
    if (focused == 0 || focused == proxy || focused == host)
        return false;

    // Walks upward from the focused window. An editor window placed inside the host reaches the
    // host and gives true; reaching the top or a failed query gives 0 and ends the loop.
    for (auto window = (Window) focused; window != 0; window = parentOf (x, window))
        if (window == (Window) host)
            return true;

    return false;
}

juce::pointer_sized_uint FocusProxyWindow::focusedWindow() const
{
    auto& x = x11();

    if (proxy == 0)
        return 0;

    Window focused = 0;
    int revertTo = 0;
    x.getInputFocus (x.display, &focused, &revertTo);
    // PointerRoot counts as no focused window.
    return focused == PointerRoot ? 0 : (juce::pointer_sized_uint) focused;
}
#endif
} // namespace kol::test
