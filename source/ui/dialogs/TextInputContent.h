#pragma once

#include "ui/controls/BarButton.h"
#include "ui/dialogs/ModalMessageLabel.h"
#include "ui/dialogs/MurModalContent.h"

#include <functional>

namespace MurDialog
{
// A single-line text field whose Return key can be routed to a function.
class MurDialogTextEditor : public juce::TextEditor
{
public:
    MurDialogTextEditor();

    // Replaces the framework's Return handling (telling its listeners) when set.
    std::function<void()> onReturnPressed;

    void returnPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MurDialogTextEditor)
};

// A dialog that asks for a line of text: header, message, a centred text field and a primary and a
// CANCEL button. Return in the field calls onSubmit; Escape in the field stays in the field.
class TextInputContent : public MurModalContent
{
public:
    TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText);

    bool returnKeySubmits() const override { return true; }

    std::function<void()> onSubmit;

    juce::Label brandLabel;
    juce::Label titleLabel;
    orlenk::ui::ModalMessageLabel messageLabel;
    MurDialogTextEditor textEditor;
    orlenk::ui::BarButton primaryButton;
    orlenk::ui::BarButton cancelButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
};
} // namespace MurDialog
