#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kol::host
{
// The keys a host window receives, as a DAW's shortcuts see them: each press with its modifiers
// ("press:ctrl+S") and each release of a key seen pressed ("release:S"), in order.
class KeyLog : public juce::KeyListener
{
public:
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
    bool keyStateChanged (bool isKeyDown, juce::Component*) override;

    // What was received since the last call, space-separated; the log starts again empty.
    juce::String take();

private:
    static juce::String describe (const juce::KeyPress& key);

    juce::StringArray entries;
    juce::Array<int> keysDown;
};

// The framework's host-side editor of a plug-in takes every key that reaches it while it or a
// component inside it has the keyboard focus (it answers the releases before any key listener
// hears them). A DAW's window around it keeps the focus instead, so that the keys the plug-in
// passes on reach the DAW's shortcuts: none of the editor's components takes the focus.
void leaveKeyboardFocusToTheHost (juce::Component& editor);
} // namespace kol::host
