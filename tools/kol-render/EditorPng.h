#pragma once

#include <juce_core/juce_core.h>

namespace kol::render
{
struct EditorPngRequest
{
    juce::File output;
    int scalePercent = 100;
    juce::String preset;
    juce::StringPairArray settings;
    juce::StringArray settingOrder;
};

// The interface sizes the editor is offered in.
bool isEditorScale (int percent);

// Opens the plug-in's editor on its own processor (after the preset and the settings), lets its
// fades settle and writes what it draws as a PNG at the scale. Returns the process exit code.
int writeEditorPng (const EditorPngRequest& request);
} // namespace kol::render
