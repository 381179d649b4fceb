/*
 * Puts the host-facing editor around a Surface that scales the handed-over content. It forwards
 * the host's parameter queries to that content. A timer polls the host context only while the
 * editor shows. The surface's resize request sets this editor's bounds and keeps its position.
 */
#include "ui/rescale/RescaleEditor.h"

namespace murRescale
{
Editor::Editor (juce::AudioProcessor& processorToEdit,
                std::unique_ptr<juce::AudioProcessorEditor> content,
                const juce::String& productName,
                juce::Font menuFont)
    : juce::AudioProcessorEditor (processorToEdit),
      surface (std::move (content), productName, menuFont,
               [this] (int width, int height) { setBounds (getX(), getY(), width, height); })
{
    addAndMakeVisible (surface);
    // Asks the host for the stored size at once; applyScale steps down when it does not fit the
    // screen.
    surface.applyScale (surface.getSavedPercent(), false);
    startTimer (hostContextIntervalMs);
}

Editor::~Editor()
{
    // Taken in the body, so it is held while the members, the surface and its content, are
    // destroyed afterwards.
    acquireTeardownLock();
    stopTimer();
}

void Editor::resized()
{
    surface.setBounds (0, 0, getWidth(), getHeight());
}

void Editor::setControlHighlight (ParameterControlHighlightInfo info)
{
    getContent().setControlHighlight (info);
}

int Editor::getControlParameterIndex (juce::Component& component)
{
    return getContent().getControlParameterIndex (component);
}

bool Editor::supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable)
{
    return getContent().supportsHostMIDIControllerPresence (hostMIDIControllerIsAvailable);
}

void Editor::timerCallback()
{
    if (! isShowing())
    {
        // Polling stops until showingChanged sees the editor shown again.
        stopTimer();
        return;
    }

    getContent().setHostContext (getHostContext());
}

// A window the host hides costs nothing; shown again, the content has the context at once.
void Editor::showingChanged (bool showing)
{
    if (showing)
    {
        timerCallback();
        startTimer (hostContextIntervalMs);
    }
    else
    {
        stopTimer();
    }
}
} // namespace murRescale
