/*
 * Text fields are filled as rounded rectangles in the editor's own background colour and outlined
 * in white only while the editor or one of its children holds keyboard focus. The two window-frame
 * overrides draw nothing, so hosted windows show no border or title bar.
 */
#include "ui/dialogs/DialogLookAndFeel.h"

#include "ui/lookandfeel/Palette.h"

namespace MurDialog
{
namespace
{
constexpr float fieldCornerRadius = 12.0f;
constexpr float focusOutlineThickness = 2.0f;
} // namespace

LookAndFeel::LookAndFeel()
{
    // Window backgrounds drawn with this look-and-feel take the palette's grey4C.
    setColour (juce::ResizableWindow::backgroundColourId, orlenk::ui::palette::grey4C);
}

void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, fieldCornerRadius);
}

void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // An unfocused field gets no outline, only its fill.
    if (! editor.hasKeyboardFocus (true))
        return;

    g.setColour (orlenk::ui::palette::white);
    // The outline uses the same corner radius as the fill, slightly inset from the edge.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, fieldCornerRadius, focusOutlineThickness);
}

void LookAndFeel::drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&, juce::ResizableWindow&)
{
}

void LookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int, const juce::Image*, bool)
{
}
} // namespace MurDialog
