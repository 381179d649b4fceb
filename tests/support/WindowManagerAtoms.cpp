/*
 * Interns the window-manager atoms that JUCE only looks up, on an X connection that stays open for
 * the whole process. It does nothing off Linux, without DISPLAY, when libX11 or its two functions
 * cannot be loaded, or when the display cannot be opened.
 */
#include "support/WindowManagerAtoms.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace kol::test
{
void createWindowManagerAtoms()
{
   #if JUCE_LINUX
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    // Loaded at run time, so the tests need no X11 link dependency.
    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

    if (x11 == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));

    if (openDisplay == nullptr || internAtom == nullptr)
        return;

    // Kept open on purpose: the server drops created atoms when its last client leaves.
    static auto* display = openDisplay (nullptr);

    if (display == nullptr)
        return;

    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                              "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                              "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS" })
        internAtom (display, name, 0);
   #endif
}
} // namespace kol::test
