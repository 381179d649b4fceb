#pragma once

#include "ui/dialogs/TextInputContent.h"

#include <functional>

namespace MurDialog
{
// The preset-name prompt: 480 × 192, the message in Montserrat Medium 15, the field at
// (24, 95, 432, 32) with a one-line message, SAVE and CANCEL.
class PresetNameContent : public TextInputContent
{
public:
    static constexpr int width = 480;
    static constexpr int height = 192;

    PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialText);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameContent)
};

// Asks for a name. The field opens focused with the whole suggestion selected. The callback gets 1
// (SAVE, Return) or 0 (CANCEL, Escape while the field lacks focus) with the field's unvalidated text,
// once, on the message thread, before the dialog fades out.
void showPresetName (juce::Component* parent,
                     const juce::String& title,
                     const juce::String& message,
                     const juce::String& initialText,
                     std::function<void (int result, const juce::String& text)> callback);
} // namespace MurDialog
