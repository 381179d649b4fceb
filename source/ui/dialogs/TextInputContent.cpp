/*
 * Builds the generic text-prompt dialog: header, message, a single-line field and two bar buttons.
 * The field's Return key is routed to the content's onSubmit. MurDialogTextEditor lets a function
 * take over Return. TextInputContent installs one that calls onSubmit, which whoever shows the
 * dialog sets afterwards, as showPresetName does.
 */
#include "ui/dialogs/TextInputContent.h"

#include "ui/dialogs/DialogParts.h"
#include "ui/lookandfeel/EmbeddedFonts.h"
#include "ui/lookandfeel/Palette.h"

namespace MurDialog
{
namespace
{
constexpr float fieldFontHeight = 16.0f;
constexpr float buttonFontHeight = 16.0f;

void setUpTextField (juce::Component& content, MurDialogTextEditor& field, const juce::String& initialText)
{
    using namespace orlenk::ui;

    content.addAndMakeVisible (field);
    field.setMultiLine (false, false);
    // With Return not starting a new line, the editor reports it through returnPressed, which the
    // override below intercepts.
    field.setReturnKeyStartsNewLine (false);
    field.setFont (getMediumFont (fieldFontHeight));
    // Without a change message: the framework's posted notice of it would set this text again once
    // it runs, over whatever was typed before (keys handled with the click that opened the dialog).
    field.setText (initialText, false);
    field.setJustification (juce::Justification::centred);
    field.setPopupMenuEnabled (true);

    field.setColour (juce::TextEditor::backgroundColourId, palette::grey2D);
    field.setColour (juce::TextEditor::textColourId, palette::white);
    field.setColour (juce::TextEditor::highlightColourId, palette::accentPink.withAlpha ((juce::uint8) 0x42));
    field.setColour (juce::TextEditor::highlightedTextColourId, palette::white);
    field.setColour (juce::CaretComponent::caretColourId, palette::accentPink);
    // A transparent outline in both states means the field draws no border, even when focused.
    field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000u));
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000u));
    field.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x80FFFFFFu));
    field.setColour (juce::ScrollBar::trackColourId, palette::grey38);
}
} // namespace

MurDialogTextEditor::MurDialogTextEditor()
    : juce::TextEditor ({}, 0)
{
}

void MurDialogTextEditor::returnPressed()
{
    // When unset, the framework's handling runs, notifying its listeners.
    if (onReturnPressed != nullptr)
        onReturnPressed();
    else
        juce::TextEditor::returnPressed();
}

TextInputContent::TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText)
    : primaryButton ({}, orlenk::ui::getMediumFont (buttonFontHeight)),
      cancelButton ("CANCEL", orlenk::ui::getMediumFont (buttonFontHeight))
{
    setUpHeader (*this, brandLabel, titleLabel, title);
    setUpMessage (*this, messageLabel, message);
    setUpTextField (*this, textEditor, initialText);

    // Safe to capture this: the editor is a member, so the lambda cannot outlive the content;
    // onSubmit is read at press time, so it may be set after construction.
    textEditor.onReturnPressed = [this]
    {
        if (onSubmit != nullptr)
            onSubmit();
    };

    setUpDialogButton (*this, primaryButton);
    setUpDialogButton (*this, cancelButton);

    // A fallback size until a subclass sets its own, as PresetNameContent does with 480 × 192.
    setSize (fallbackWidth, fallbackHeight);
}
} // namespace MurDialog
