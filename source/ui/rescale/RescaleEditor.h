#pragma once

#include "ui/controls/ShowingWatcher.h"
#include "ui/controls/TeardownLock.h"
#include "ui/rescale/Surface.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace murRescale
{
// The editor the host gets: shows the plug-in's fixed-size editor (the content, handed over) on a
// Surface at the stored interface size, passes the host's parameter questions on to it and hands
// it the host context every 200 ms while it shows.
// A host may delete it off the message thread: the destructor then holds the message-manager lock
// until the surface, the content and the window are gone.
class Editor : private orlenk::ui::TeardownLock,
               public juce::AudioProcessorEditor,
               private juce::Timer
{
public:
    static constexpr int hostContextIntervalMs = 200;

    Editor (juce::AudioProcessor& processor,
            std::unique_ptr<juce::AudioProcessorEditor> content,
            const juce::String& productName,
            juce::Font menuFont);
    ~Editor() override;

    void resized() override;
    void setControlHighlight (ParameterControlHighlightInfo) override;
    int getControlParameterIndex (juce::Component&) override;
    bool supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable) override;

    Surface& getSurface() noexcept { return surface; }
    using juce::Timer::isTimerRunning;
    juce::AudioProcessorEditor& getContent() const noexcept { return surface.getContent(); }

private:
    void timerCallback() override;
    void showingChanged (bool showing);

    Surface surface;
    orlenk::ui::ShowingWatcher showingWatcher { *this, [this] (bool showing) { showingChanged (showing); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace murRescale
