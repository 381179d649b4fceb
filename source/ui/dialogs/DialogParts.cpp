/*
 * Shared helpers that every dialog content uses in two phases. The setUp functions style each
 * header label, message or button and add it to the content, once, from the constructor. The
 * layOut functions place those parts from the content's current size, on every resize. wireDialog
 * runs after the content is shown: it connects the buttons to the host's finish function and
 * installs the content's look-and-feel on the host.
 */
#include "ui/dialogs/DialogParts.h"

#include "ui/lookandfeel/EmbeddedFonts.h"
#include "ui/lookandfeel/Palette.h"

namespace MurDialog
{
namespace
{
constexpr float headerFontHeight = 16.0f;
constexpr float messageFontHeight = 16.0f;
constexpr int headerX = 12;
constexpr int headerY = 6;
constexpr int brandPadding = 10;
} // namespace

int measureTextWidth (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // Indices 0 and −1 take every glyph. The width is rounded up so a fractional width never
    // truncates to a narrower label.
    return (int) std::ceil (glyphs.getBoundingBox (0, -1, false).getWidth());
}

void setUpHeader (juce::Component& content, juce::Label& brandLabel, juce::Label& titleLabel, const juce::String& title)
{
    // Brand and title labels share one styling step; only their text and font differ.
    const auto setUp = [&content] (juce::Label& label, const juce::String& text, const juce::Font& font)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (font);
        label.setColour (juce::Label::textColourId, orlenk::ui::palette::warmWhite);
        label.setJustificationType (juce::Justification::centredLeft);
        content.addAndMakeVisible (label);
    };

    setUp (brandLabel, brandMark, orlenk::ui::getBoldFont (headerFontHeight));
    setUp (titleLabel, title, orlenk::ui::getMediumFont (headerFontHeight));
}

void layOutHeader (juce::Label& brandLabel, juce::Label& titleLabel, int width, int rowBottom)
{
    const auto rowWidth = juce::jmax (width - 2 * headerX, 0);
    const auto rowHeight = juce::jmax (rowBottom - 2 * headerY, 0);
    // The brand label is the measured mark plus 10, capped at the row width, and the title takes
    // the rest, possibly zero. For example, width 480 gives a row of 456.
    const auto brandWidth = juce::jmin (rowWidth, measureTextWidth (brandMark, orlenk::ui::getBoldFont (headerFontHeight)) + brandPadding);

    brandLabel.setBounds (headerX, headerY, brandWidth, rowHeight);
    titleLabel.setBounds (headerX + brandWidth, headerY, rowWidth - brandWidth, rowHeight);
}

void setUpMessage (juce::Component& content, orlenk::ui::ModalMessageLabel& messageLabel, const juce::String& message)
{
    content.addAndMakeVisible (messageLabel);
    messageLabel.setText (message, juce::dontSendNotification);
    messageLabel.setFont (orlenk::ui::getMediumFont (messageFontHeight));
    // Rebuilds the message layout with the new font, since the one built when the text was set
    // used the label's previous font.
    messageLabel.resized();
    messageLabel.setColour (juce::Label::textColourId, orlenk::ui::palette::white);
    messageLabel.setJustificationType (juce::Justification::centred);
}

void setUpDialogButton (juce::Component& content, orlenk::ui::BarButton& button)
{
    // Captions are upper-cased whatever the caller passed, so "ok" shows as "OK".
    button.setButtonText (button.getButtonText().toUpperCase());
    button.setFilled();
    button.enableRoleColours();
    button.forceLightText = true;
    content.addAndMakeVisible (button);
}

void layOutDialogButtons (orlenk::ui::BarButton& first, orlenk::ui::BarButton* second, int width, int height)
{
    const auto y = height - dialogButtonBottomOffset;

    if (second == nullptr)
    {
        // For example, a single button in a width of 480 sits at x = (480 − 128) / 2 = 176.
        first.setBounds ((width - dialogButtonWidth) / 2, y, dialogButtonWidth, dialogButtonHeight);
        return;
    }

    // The pair spans 128 + 20 + 128 = 276. In a width of 480 the first starts at 102 and the
    // second at 250.
    const auto x = (width - (2 * dialogButtonWidth + dialogButtonGap)) / 2;
    first.setBounds (x, y, dialogButtonWidth, dialogButtonHeight);
    second->setBounds (x + dialogButtonWidth + dialogButtonGap, y, dialogButtonWidth, dialogButtonHeight);
}

void wireDialog (MurModalContent& content,
                 orlenk::ui::BarButton& confirmButton,
                 orlenk::ui::BarButton& cancelButton,
                 juce::Component& host,
                 const std::function<void (int)>& finish)
{
    // finish is copied into each handler, so the buttons stay usable after the caller's copy is
    // gone.
    confirmButton.onClick = [finish] { finish (1); };
    cancelButton.onClick = [finish] { finish (0); };
    // The host then points at a member of the content, so it must drop this look-and-feel before
    // the content is destroyed.
    host.setLookAndFeel (&content.dialogLookAndFeel);
}
} // namespace MurDialog
