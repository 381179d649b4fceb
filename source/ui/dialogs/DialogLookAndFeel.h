#pragma once

#include "ui/lookandfeel/MurGlobalLNF.h"

namespace MurDialog
{
// The look-and-feel every dialog content owns and installs on its host: the embedded fonts, text
// fields as filled rounded bars with a white outline only while focused, and no window frames.
class LookAndFeel : public orlenk::ui::MurGlobalLNF
{
public:
    LookAndFeel();

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>&, juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h,
                                     int titleSpaceX, int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
};
} // namespace MurDialog
