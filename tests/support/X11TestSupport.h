#pragma once

#include <juce_graphics/juce_graphics.h>

// What real windows need under a bare X server, and what they show on it; on Windows the same
// through GDI and the system's input queue (tests/windows/Win32TestSupport.cpp).
namespace kol::test
{
// A bare X server (Xvfb without a window manager) lacks the window-manager atoms that JUCE only
// looks up, never creates, and then sends an X request with a null atom, which ends the process.
// Creating them before JUCE opens its display lets real windows open under Xvfb. The connection
// stays open for the whole process, so the server keeps them. It also installs a forgiving X error
// handler, as JUCE does only in stand-alone applications: Xlib's default one ends the process on
// an error such as a query about another test's window that has just closed. Does nothing on
// other systems or without a display.
void createWindowManagerAtoms();

// The pixels the X server shows for a window, child windows included (a plug-in's embedded view
// draws into one): what a user sees. An invalid image without a display, or on a system other
// than Linux and Windows.
juce::Image captureWindowPixels (void* nativeWindowHandle, int width, int height);

// A real click at a screen point through the XTEST extension (SendInput on Windows): the system
// delivers it to whatever window lies there, as for a user's mouse. Button 1 is the left, 3 the
// right one. False when it could not be sent.
bool clickAtScreenPoint (juce::Point<int> screenPoint, unsigned int button = 1);

// Moves the pointer there without a click.
bool movePointerTo (juce::Point<int> screenPoint);

// Hides or shows a window behind its toolkit's back, as a DAW hides the window around a plug-in's
// editor that it keeps (X: unmapped and mapped again; Windows: made invisible and visible). The
// windows inside it stay mapped themselves but are not viewable while it is hidden. False when it
// could not be done.
bool setWindowShown (void* nativeWindowHandle, bool shown);

// A real press and release of a key, named as X names its key symbols ("a", "c", "Escape"; on
// Windows one-character names only), on Linux also with modifiers held around it ("ctrl+s",
// "shift+Right"). It reaches the window that has the keyboard focus, or the one under the pointer.
// False when it could not be sent.
bool pressKey (const char* keySymbolName);

#if JUCE_LINUX
// A real press or release alone: a key held down repeats as the server's auto-repeat has it.
bool setKeyDown (const char* keySymbolName, bool down);
#endif

#if JUCE_LINUX
// The X errors that have reached the process's error handler from connections other than this
// support's own and the hosting JUCE's: a loaded plug-in's. Inside a DAW the handler would end the
// process.
int xErrorsOfOtherConnections();

// What a host does to its window around a plug-in's editor, on the server at once.
bool focusNativeWindow (void* window);
bool unmapNativeWindow (void* window);
bool destroyNativeWindow (void* window);

// A press and release of a key (a key symbol's name, no modifiers) sent to a window as a host passes
// keys to a plug-in's window: synthetic events, delivered to the window's owner.
bool sendKeyToWindow (void* window, const char* keySymbolName);

// The window that has the X keyboard focus; null for none or the pointer's root.
void* focusedNativeWindow();

// The hosting JUCE's own display connection, from this thread, without handling anything: waits
// until input has arrived on it unread (false when the deadline passed first); tells whether any
// is there to read now; and makes a round trip on it, as a query of the pointer does, after which
// Xlib holds in its own queue the events that arrived before the reply: returns how many.
bool waitForUnreadDisplayInput (int deadlineMs);
bool displayHasUnreadInput();
int readDisplayInputAhead();

// A top-level X window of another toolkit's, as a host's window is to an editor embedded in it:
// made on this support's own connection, mapped, and destroyed with the object. Inert without a
// display.
class ForeignWindow
{
public:
    explicit ForeignWindow (juce::Rectangle<int> bounds);
    ~ForeignWindow();

    void* getHandle() const noexcept { return (void*) window; }

private:
    juce::pointer_sized_uint window = 0;

    JUCE_DECLARE_NON_COPYABLE (ForeignWindow)
};

// The focus proxy a GTK host keeps in each of its top-level windows: a 1x1 child window, just off
// the host window's visible area, that takes the X keyboard focus when the host's toolkit wants it
// (after a window manager's WM_TAKE_FOCUS, right after a click in a plug-in's editor). Key presses
// then go to it, not to the editor beside it. Inert without a display.
class FocusProxyWindow
{
public:
    // A child of the host's top-level window.
    explicit FocusProxyWindow (void* hostWindow);
    ~FocusProxyWindow();

    bool takeFocus();
    bool hasFocus() const;

    // The focus is on a window inside the host's, other than the host's own and the proxy: an
    // embedded editor's.
    bool focusIsInsideEmbeddedWindow() const;

private:
    juce::pointer_sized_uint focusedWindow() const;

    juce::pointer_sized_uint host = 0, proxy = 0;

    JUCE_DECLARE_NON_COPYABLE (FocusProxyWindow)
};
#endif
} // namespace kol::test
