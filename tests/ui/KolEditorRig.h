#pragma once

// The plug-in's processor, prepared, with the editor the host gets (the interface-size surface
// around KolAudioProcessorEditor) open in a real window.

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"
#include "ui/EditorWindowHarness.h"
#include "ui/dialogs/ModalTransitionHost.h"
#include "ui/rescale/RescaleEditor.h"

#include <memory>

namespace kol::test::ui
{
// The panel is on screen and its fade-in has ended.
inline bool shownWhole (const juce::Component& panel)
{
    return panel.isVisible() && panel.getAlpha() == 1.0f;
}

// The editor's top dialog has faded in and takes input.
inline bool dialogFadedIn (const KolAudioProcessorEditor& editor)
{
    auto* dialog = dynamic_cast<orlenk::ui::ModalTransitionHost*> (editor.getTopOverlay());
    return dialog != nullptr && ! dialog->isClosing() && ! dialog->isTimerRunning();
}

struct KolEditorRig
{
    KolEditorRig()
    {
        processor.prepareToPlay (48000.0, 512);
        window = std::make_unique<EditorWindow> (std::unique_ptr<juce::Component> (processor.createEditor()));
    }

    ~KolEditorRig()
    {
        window.reset();
        processor.releaseResources();
    }

    // The editor: the surface's content.
    KolAudioProcessorEditor& editor()
    {
        return dynamic_cast<KolAudioProcessorEditor&> (dynamic_cast<murRescale::Editor&> (window->component()).getContent());
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.getParameterTree().getParameter (id); }
    float value (const char* id) { return parameter (id).getValue(); }

    KolAudioProcessor processor;
    std::unique_ptr<EditorWindow> window;
};
} // namespace kol::test::ui
