#pragma once

#include "ui/controls/BarButton.h"
#include "ui/dialogs/ModalMessageLabel.h"
#include "ui/dialogs/MurModalContent.h"

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// The pieces every dialog content shares: the header (brand mark and title), the message and the
// filled buttons.
namespace MurDialog
{
inline constexpr const char* brandMark = "orlenk  |";
inline constexpr int dialogButtonWidth = 128;
inline constexpr int dialogButtonHeight = 32;
inline constexpr int dialogButtonGap = 20;
inline constexpr int dialogButtonBottomOffset = 54; // the buttons' top lies this far above the bottom

// The ceiling of the width of the text's glyph bounding box on one line, whitespace excluded.
int measureTextWidth (const juce::String& text, const juce::Font& font);

// Brand mark in Montserrat Bold 16 and the title in Montserrat Medium 16, warm white, centred-left.
void setUpHeader (juce::Component& content, juce::Label& brandLabel, juce::Label& titleLabel, const juce::String& title);

// The header row at (12, 6) across the width less 24, rowBottom − 12 high; the title follows the
// brand mark.
void layOutHeader (juce::Label& brandLabel, juce::Label& titleLabel, int width, int rowBottom);

// The message in Montserrat Medium 16, white, centred, laid out at once.
void setUpMessage (juce::Component& content, orlenk::ui::ModalMessageLabel& messageLabel, const juce::String& message);

// A filled bar button with role colours and a light caption, added and visible.
void setUpDialogButton (juce::Component& content, orlenk::ui::BarButton& button);

// Places one button centred, or two with the second 148 to the right of the first, at y = H − 54.
void layOutDialogButtons (orlenk::ui::BarButton& first, orlenk::ui::BarButton* second, int width, int height);

// A shown dialog's wiring: the confirming button finishes with 1, the cancelling one with 0, and the
// content's look-and-feel goes on the host.
void wireDialog (MurModalContent& content,
                 orlenk::ui::BarButton& confirmButton,
                 orlenk::ui::BarButton& cancelButton,
                 juce::Component& host,
                 const std::function<void (int)>& finish);
} // namespace MurDialog
