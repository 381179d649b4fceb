#pragma once

#include "FocusKeeper.h"
#include "KeyLog.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace kol::host
{
// The plug-in's editor in a decorated top-level window of its own that follows the editor's size,
// as a DAW's plug-in window. Its close button (the window manager's) hides it and asks the host to
// delete it.
class HostWindow : public juce::DocumentWindow
{
public:
    HostWindow (juce::AudioPluginInstance& pluginToShow, std::function<void (HostWindow&)> onCloseButton);
    ~HostWindow() override;

    // Deletes the editor and makes a new one, as a DAW does when the user closes and reopens it.
    void reopenEditor();

    // The editor's bounds on the screen.
    juce::Rectangle<int> editorScreenBounds() const;

    // The keys this window received since the last call (KeyLog::take).
    juce::String takeReceivedKeys() { return keyLog.take(); }

    void closeButtonPressed() override;

private:
    void openEditor();
    void closeEditor();

    juce::AudioPluginInstance& plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    KeyLog keyLog;
    std::unique_ptr<FocusKeeper> focusKeeper;
    std::function<void (HostWindow&)> closeRequested;
};
} // namespace kol::host
