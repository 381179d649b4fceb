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
} // namespace kol::host
