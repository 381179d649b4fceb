#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kol::editor
{
// A trace of the keys and focus changes the editor's window receives, for tests: off unless the
// environment variable KOL_KEY_TRACE names a file (or a test starts it), then one line per event,
// appended to that file: the time, the source where one is named (a test's host, whose lines
// share the file with the plug-in's), what happened, the component it concerns and the key code.
// Events come from the message thread; a line may also be written from another thread (the host's
// focus watcher) without a component.

// Starts the trace into the file KOL_KEY_TRACE names, when it is set and no trace runs yet.
void startKeyTraceIfAsked (const juce::String& source = {});

// Starts the trace into this file (appended), unless one runs already.
void startKeyTrace (const juce::File& file, const juce::String& source = {});

// One event of the editor's own (a dialog shown, closing, removed): costs nothing while off.
inline void traceKeyEvent (const char* event, const juce::Component* component)
{
    juce::ComponentPeer::traceKeyEvent (event, component);
}
} // namespace kol::editor
