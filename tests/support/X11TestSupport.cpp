#include "support/X11TestSupport.h"

#if JUCE_LINUX
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
 #include <dlfcn.h>
#endif

namespace kol::test
{
#if JUCE_LINUX
namespace
{
// libX11 is opened at run time, as JUCE itself does, so the tests need no X11 link.
struct X11
{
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
    int (*fakeMotion) (Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton) (Display*, unsigned int, Bool, unsigned long) = nullptr;
    int (*fakeKey) (Display*, unsigned int, Bool, unsigned long) = nullptr;
    Display* display = nullptr;
};

X11& x11()
{
    static X11 instance;
    return instance;
}
} // namespace
#endif

void createWindowManagerAtoms()
{
   #if JUCE_LINUX
    auto& x = x11();

    if (x.display == nullptr)
        return;

    if (x.setErrorHandler != nullptr)
        x.setErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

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

    x.sync (x.display, False);
    auto* pixels = x.getImage (x.display, (Drawable) (juce::pointer_sized_uint) nativeWindowHandle,
                               0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap);

    if (pixels == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, width, height, false);

    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
        {
            const auto value = XGetPixel (pixels, px, py);
            image.setPixelAt (px, py, juce::Colour ((juce::uint8) ((value >> 16) & 0xff),
                                                    (juce::uint8) ((value >> 8) & 0xff),
                                                    (juce::uint8) (value & 0xff)));
        }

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

    if (x.fakeButton == nullptr || ! movePointerTo (screenPoint))
        return false;

    x.fakeButton (x.display, button, True, 10);
    x.fakeButton (x.display, button, False, 10);
    x.sync (x.display, False);
    return true;
   #else
    juce::ignoreUnused (screenPoint, button);
    return false;
   #endif
}

bool pressKey (const char* keySymbolName)
{
   #if JUCE_LINUX
    auto& x = x11();

    if (x.display == nullptr || x.fakeKey == nullptr || x.stringToKeysym == nullptr || x.keysymToKeycode == nullptr)
        return false;

    const auto code = x.keysymToKeycode (x.display, x.stringToKeysym (keySymbolName));

    if (code == 0)
        return false;

    x.fakeKey (x.display, code, True, 10);
    x.fakeKey (x.display, code, False, 10);
    x.sync (x.display, False);
    return true;
   #else
    juce::ignoreUnused (keySymbolName);
    return false;
   #endif
}
} // namespace kol::test
