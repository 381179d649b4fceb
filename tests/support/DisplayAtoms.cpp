// JUCE looks the window-manager atoms up without creating them and then sets and reads window
// properties with them. Without a window manager (a bare Xvfb) they do not exist, the requests carry
// atom 0 and the X server's error ends the process as soon as a window is put on the desktop.
// Creating the atoms once, before JUCE connects, gives such test displays what a window manager would have made.
// The connection stays open: a bare X server resets, forgetting its atoms, when its last client
// leaves.

#include <dlfcn.h>

#include <initializer_list>

namespace
{
struct DisplayAtoms
{
    DisplayAtoms()
    {
        auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

        if (x11 == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);

        const auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
        const auto internAtom = reinterpret_cast<InternAtom> (::dlsym (x11, "XInternAtom"));

        if (openDisplay != nullptr && internAtom != nullptr)
            if (auto* display = openDisplay (nullptr))
                for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE" })
                    internAtom (display, name, 0);
    }
};

const DisplayAtoms displayAtoms;
} // namespace
