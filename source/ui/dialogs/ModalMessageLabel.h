#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// A dialog's message: the text centred, wrapped (inside a word when the word alone is wider than
// the line) and centred vertically; text taller than the label scrolls with a thin scroll bar in
// the 14 pixels kept free on the right. The label's own background and outline are not drawn.
class ModalMessageLabel : public juce::Label,
                          private juce::ScrollBar::Listener
{
public:
    static constexpr int scrollBarGutter = 14;
    static constexpr int scrollBarWidth = 10;
    static constexpr double scrollStep = 20.0;
    static constexpr float wheelStep = 140.0f;
    static constexpr float smoothWheelStep = 512.0f;

    ModalMessageLabel();
    ~ModalMessageLabel() override;

    // The height the text needs at the given width, scroll-bar gutter included.
    int getPreferredHeight (int width) const;

    const juce::ScrollBar& getScrollBar() const noexcept { return scrollBar; }
    juce::ScrollBar& getScrollBar() noexcept { return scrollBar; }
    const juce::TextLayout& getLayout() const noexcept { return layout; }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

protected:
    void textWasChanged() override;

private:
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    juce::TextLayout layoutAtWidth (int width) const;

    juce::TextLayout layout;
    juce::ScrollBar scrollBar { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalMessageLabel)
};
} // namespace orlenk::ui
