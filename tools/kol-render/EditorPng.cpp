/*
 * Renders the editor to a PNG without any host. It builds the processor directly and loads the
 * named preset through its preset manager. It then applies each setting as text, in the order
 * given, so later settings override the preset. It opens the editor, runs the message loop so
 * fades finish, and snapshots the editor at the requested scale. Every failure prints to standard
 * error and returns 1; success returns 0.
 */
#include "EditorPng.h"

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"
#include "state/PresetManager.h"

#include <iostream>

namespace kol::render
{
bool isEditorScale (int percent)
{
    return percent == 75 || percent == 100 || percent == 150 || percent == 200;
}

int writeEditorPng (const EditorPngRequest& request)
{
    KolAudioProcessor processor;

    if (request.preset.isNotEmpty())
    {
        auto& presets = *processor.getPresetManager();
        const auto file = presets.resolvePresetId (request.preset);

        if (! file.existsAsFile() || ! presets.loadPresetFile (file))
        {
            std::cerr << "cannot load preset " << request.preset << "\n";
            return 1;
        }
    }

    for (const auto& id : request.settingOrder)
    {
        auto* parameter = processor.getParameterTree().getParameter (id);

        if (parameter == nullptr)
        {
            std::cerr << "unknown parameter " << id << "\n";
            return 1;
        }

        // The text is read as a host would type it, for example "24" or "Aggro", and turned into
        // the parameter's normalised value.
        parameter->setValueNotifyingHost (parameter->getValueForText (request.settings[id]));
    }

    juce::Image image;
    {
        // The editor lives in its own scope, so it is destroyed before the file is written while
        // the processor it refers to still exists.
        KolAudioProcessorEditor editor (processor);
        editor.setVisible (true);

        // Fades (bypass dim, panels) take 250 ms; the processor's change messages arrive within 16.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
        // One more timer tick makes the editor pick up the latest state before the snapshot.
        editor.timerCallback();
        image = editor.createComponentSnapshot (editor.getLocalBounds(), true, (float) request.scalePercent / 100.0f);
    }

    // A FileOutputStream appends to an existing file, so the old file is removed first.
    request.output.deleteFile();
    juce::FileOutputStream stream (request.output);

    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << request.output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "Wrote " << request.output.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    return 0;
}
} // namespace kol::render
