/*
 * Draws the label's text itself, from a TextLayout built at the label's width less a scrollbar
 * gutter. The text is pre-broken so that a word wider than a line splits. resized rebuilds the
 * layout and sizes a vertical scrollbar to it. When the text is taller than the label the
 * scrollbar shows and paint offsets by the scroll position; otherwise paint centres the text
 * vertically. Text and colour changes both go through resized, so the cached layout always matches
 * the current text and colour. getPreferredHeight builds the same layout, so a dialog can size
 * itself before the label has bounds.
 */
#include "ui/dialogs/ModalMessageLabel.h"

namespace orlenk::ui
{
namespace
{
// A height large enough that the layout's height is set by the text alone.
constexpr float unboundedLayoutHeight = 10000000.0f;
constexpr float textMargin = 4.0f;

// The framework's own layout here wraps between words only. A word wider than a whole line is cut
// into pieces that fit, so it wraps inside the word as character wrapping would.
juce::String breakOverlongWords (const juce::String& text, const juce::Font& font, float maxWidth)
{
    juce::String result;
    juce::String word;

    const auto flushWord = [&]
    {
        // Cuts prefixes off the word while what remains is still wider than a line. fit starts at
        // 1, so each line takes at least one character even when a single character is too wide,
        // and the loop always ends.
        while (word.isNotEmpty() && font.getStringWidthFloat (word) > maxWidth)
        {
            auto fit = 1;

            // Grows the prefix while one more character still fits. For example, if only four of
            // "abcdef" fit, "abcd" and a newline are emitted and "ef" remains.
            while (fit < word.length() && font.getStringWidthFloat (word.substring (0, fit + 1)) <= maxWidth)
                ++fit;

            result << word.substring (0, fit) << "\n";
            word = word.substring (fit);
        }

        result << word;
        word.clear();
    };

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (juce::CharacterFunctions::isWhitespace (c))
        {
            flushWord();
            // Whitespace is copied as it stands, so the text's own line breaks survive.
            result << juce::String::charToString (c);
        }
        else
        {
            word << juce::String::charToString (c);
        }
    }

    flushWord();
    return result;
}
} // namespace

ModalMessageLabel::ModalMessageLabel()
{
    // A scale of 1 stops the base label from squeezing text horizontally.
    setMinimumHorizontalScale (1.0f);
    setEditable (false, false, false);

    addChildComponent (scrollBar);
    scrollBar.setAutoHide (true);
    scrollBar.setSingleStepSize (scrollStep);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x80FFFFFFu));
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0x00000000u));
    scrollBar.addListener (this);
}

ModalMessageLabel::~ModalMessageLabel()
{
    scrollBar.removeListener (this);
}

juce::TextLayout ModalMessageLabel::layoutAtWidth (int width) const
{
    // The scrollbar gutter is always reserved, with at least 1 left for the text.
    const auto layoutWidth = (float) juce::jmax (width - scrollBarGutter, 1);
    const auto labelFont = getFont();

    juce::AttributedString text;
    // The text colour is baked into the layout, which is why colourChanged rebuilds it.
    text.append (breakOverlongWords (getText(), labelFont, layoutWidth), labelFont, findColour (juce::Label::textColourId));
    text.setJustification (juce::Justification::centred);
    text.setLineSpacing (0.0f);
    text.setWordWrap (juce::AttributedString::byChar);

    juce::TextLayout result;
    result.createLayout (text, layoutWidth, unboundedLayoutHeight);
    return result;
}

int ModalMessageLabel::getPreferredHeight (int width) const
{
    // The margin is added and the result rounded up, matching the height resized treats as needed.
    return (int) std::ceil (layoutAtWidth (width).getHeight() + textMargin);
}

void ModalMessageLabel::resized()
{
    juce::Label::resized();

    const auto w = getWidth();
    const auto h = getHeight();
    layout = layoutAtWidth (w);

    const auto needed = (double) layout.getHeight() + textMargin;
    scrollBar.setBounds (w - scrollBarWidth, 0, scrollBarWidth, h);
    // The limit is at least h, so the visible range never exceeds the total. For example, needed
    // 300 and h 200 allow a start of 0 to 100.
    scrollBar.setRangeLimits (0.0, juce::jmax (needed, (double) h));
    // Keeps the scroll position while the visible size follows the new height; the scrollbar keeps
    // the range within its limits.
    scrollBar.setCurrentRange (scrollBar.getCurrentRangeStart(), (double) h);
    scrollBar.setVisible (needed > h);
}

void ModalMessageLabel::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto layoutHeight = layout.getHeight();

    // Clipping keeps text out of the scrollbar gutter.
    g.reduceClipRegion (0, 0, juce::jmax (w - scrollBarGutter, 0), h);

    // For example, h 200 and a layout 120 high with no scrollbar give y = 40. A layout taller than
    // h starts at the top.
    const auto y = scrollBar.isVisible() ? (float) -scrollBar.getCurrentRangeStart()
                                         : juce::jmax (((float) h - layoutHeight) / 2.0f, 0.0f);
    layout.draw (g, { 0.0f, y, (float) juce::jmax (w - scrollBarGutter, 1), layoutHeight });
}

void ModalMessageLabel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! scrollBar.isVisible())
        return;

    const auto step = wheel.isSmooth ? smoothWheelStep : wheelStep;
    // Positive deltaY lowers the start, scrolling towards the top.
    const auto start = scrollBar.getCurrentRangeStart() - (double) (wheel.deltaY * step);
    scrollBar.setCurrentRange (start, scrollBar.getCurrentRangeSize());
}

void ModalMessageLabel::textWasChanged()
{
    // New text starts scrolled to the top.
    scrollBar.setCurrentRange (0.0, scrollBar.getCurrentRangeSize());
    resized();
    repaint();
}

void ModalMessageLabel::colourChanged()
{
    resized();
    repaint();
}

void ModalMessageLabel::scrollBarMoved (juce::ScrollBar*, double)
{
    // Only a repaint is needed; paint reads the scroll position directly.
    repaint();
}
} // namespace orlenk::ui
