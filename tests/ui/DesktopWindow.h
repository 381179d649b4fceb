#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace kol::test::ui
{
// The framework installs its forgiving X error handler only in stand-alone applications. Under a
// bare Xvfb (no window manager, so no WM_STATE atom) the first window would otherwise meet Xlib's
// default handler, which ends the process.
inline void tolerateXErrors()
{
   #if JUCE_LINUX
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    juce::Desktop::getInstance().getDisplays(); // connects to the X server, loading libX11

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
    {
        if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });

        dlclose (x11);
    }
   #endif
}

// Puts the component on the desktop as a real window and lets it appear.
inline void showAsWindow (juce::Component& component)
{
    tolerateXErrors();
    component.addToDesktop (0);
    component.setVisible (true);
    component.toFront (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
} // namespace kol::test::ui
