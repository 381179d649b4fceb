/*
 * Tests the confirm dialog's content, the showConfirm entry point and the ModalMessageLabel that
 * holds the message. Three prepared texts (one line, a few lines, many lines) drive the layout
 * checks, and each expected size is worked out from the label's own preferred height. The
 * behaviour tests show a dialog on a FakeOverlayHost, run the opening fade by advancing a
 * VirtualClock and calling timerCallback by hand, and then act on it. They then pump posted
 * messages and check the recorded results. The label tests call mouseWheelMove directly and render
 * the label to images to check where it draws and in what colour.
 */
#include "support/TestEnvironment.h"
#include "ui/FakeOverlayHost.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/DialogParts.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/lookandfeel/EmbeddedFonts.h"
#include "ui/lookandfeel/MurGlobalLNF.h"

#include <gtest/gtest.h>

namespace
{
using namespace MurDialog;
using kol::test::pumpPostedMessages;
using kol::test::ui::FakeOverlayHost;
using kol::test::ui::mouseEvent;
using kol::test::ui::VirtualClock;
using orlenk::ui::ModalMessageLabel;

// Short enough that the dialog stays at its 180-pixel minimum in the height test.
const juce::String oneLine = "We couldn't load this preset. Please try again.";
// Long enough to need more than the minimum height but still fit under the 360-pixel cap, so the
// dialog sizes itself to the text.
const juce::String fewLines = "A preset with this name already exists in your user folder. Saving will replace the file "
                              "that is there now with the current settings of the pedal, the filters, the delay, the limiter "
                              "and the mix. The old settings cannot be brought back afterwards, and any host session that "
                              "refers to the old preset will load the new one. Do you want to continue?";

// Builds 80 sentences, which overflow the 360-pixel cap and so force the message label's scroll
// bar.
juce::String manyLines()
{
    juce::String text;

    for (int i = 0; i < 80; ++i)
        text << "Line " << i << " of a message that goes on and on. ";

    return text;
}

// Width of the brand mark in the bold 16-point font plus 10 pixels, which is where the expected
// title label begins.
int brandWidth()
{
    return measureTextWidth (brandMark, orlenk::ui::getBoldFont (16.0f)) + 10;
}

// Sets the same medium 16-point font that the dialog's measurements assume, then the text and the
// size, and returns the label so a test can use it in the same expression.
ModalMessageLabel& labelWithText (ModalMessageLabel& label, const juce::String& text, int w, int h)
{
    label.setFont (orlenk::ui::getMediumFont (16.0f));
    label.setText (text, juce::dontSendNotification);
    label.setSize (w, h);
    return label;
}

// Returns nullptr unless the top overlay is an EmbeddedDialogHost whose content is a
// ConfirmContent.
ConfirmContent* topConfirm (FakeOverlayHost& editor)
{
    if (auto* host = dynamic_cast<EmbeddedDialogHost*> (editor.topOverlay()))
        return dynamic_cast<ConfirmContent*> (host->getContent());

    return nullptr;
}
} // namespace

// The expected height is the message's preferred height at 452 pixels plus 112, clamped to
// 180..360. For example, a preferred height of 40 gives 152, which is raised to 180, and 300 gives
// 412, which is cut to 360. The 112 is the 46 pixels above the message plus the 66 pixels below
// it.
TEST (UiConfirmDialog, HeightFollowsTheMessageBetween180And360AndEverythingSitsInPlace)
{
    orlenk::ui::GlobalLookAndFeelScope fonts;

    enum class Height
    {
        minimum,
        fitsTheText,
        maximum
    };

    struct Case
    {
        const char* name;
        juce::String message;
        Height height;
    };

    for (const auto& c : { Case { "one line", oneLine, Height::minimum },
                           Case { "a few lines", fewLines, Height::fitsTheText },
                           Case { "many lines", manyLines(), Height::maximum } })
    {
        SCOPED_TRACE (c.name);
        ConfirmContent content ("Overwrite Preset", c.message, "Overwrite", "Cancel");
        // Measured at 452 because the message label is the 480-pixel width less 14 pixels on each
        // side.
        const auto preferred = content.messageLabel.getPreferredHeight (452);
        const auto h = content.getHeight();

        EXPECT_EQ (content.getWidth(), 480);
        EXPECT_EQ (h, juce::jlimit (180, 360, preferred + 112));

        switch (c.height)
        {
            case Height::minimum:     EXPECT_EQ (h, 180); break;
            case Height::fitsTheText: EXPECT_TRUE (h > 180 && h < 360) << h; break;
            case Height::maximum:     EXPECT_EQ (h, 360); break;
        }

        // The title starts where the brand ends and runs to x = 468, which keeps the same 12-pixel
        // margin on the right as on the left.
        EXPECT_EQ (content.brandLabel.getBounds(), juce::Rectangle<int> (12, 6, brandWidth(), 28));
        EXPECT_EQ (content.titleLabel.getBounds(), juce::Rectangle<int> (12 + brandWidth(), 6, 456 - brandWidth(), 28));
        EXPECT_EQ (content.messageLabel.getBounds(), juce::Rectangle<int> (14, 46, 452, h - 112));
        // Two 128-pixel buttons 20 pixels apart take 276 pixels, and centring them in 480 gives
        // (480 - 276) / 2 = 102. They sit 54 pixels above the bottom, which leaves 22 pixels under
        // their 32-pixel height.
        EXPECT_EQ (content.okButton.getBounds(), juce::Rectangle<int> (102, h - 54, 128, 32));
        EXPECT_EQ (content.cancelButton.getBounds(), juce::Rectangle<int> (250, h - 54, 128, 32));
        // The scroll bar appears only when the clamp at 360 cuts the text off.
        EXPECT_EQ (content.messageLabel.getScrollBar().isVisible(), c.height == Height::maximum);

        if (c.height == Height::fitsTheText)
        {
            // Between the limits the label gets exactly the text's height, with nothing cut off
            // and no extra space.
            EXPECT_EQ (content.messageLabel.getHeight(), preferred) << "exactly the text's height";
        }
    }
}

// An empty first text shows OK and an empty second text hides the cancel button. A single button
// is centred: (480 - 128) / 2 = 176.
TEST (UiConfirmDialog, ButtonCaptionsAreUpperCaseAndAnEmptySecondTextLeavesOneCentredButton)
{
    struct Case
    {
        juce::String okText, cancelText;
        juce::String okCaption, cancelCaption;
        bool cancelShown;
        int okX;
    };

    for (const auto& c : { Case { "overwrite", "keep both", "OVERWRITE", "KEEP BOTH", true, 102 },
                           Case { "", "no", "OK", "NO", true, 102 },
                           Case { "OK", "", "OK", "CANCEL", false, 176 },
                           Case { "", "", "OK", "CANCEL", false, 176 } })
    {
        SCOPED_TRACE (c.okText + " / " + c.cancelText);
        ConfirmContent content ("Title", oneLine, c.okText, c.cancelText);
        EXPECT_EQ (content.okButton.getButtonText(), c.okCaption);
        EXPECT_EQ (content.cancelButton.getButtonText(), c.cancelCaption);
        EXPECT_EQ (content.cancelButton.isVisible(), c.cancelShown);
        EXPECT_EQ (content.okButton.getX(), c.okX);
    }
}

TEST (UiConfirmDialog, ButtonsKeysAndAOneButtonNoticeReportTheirResultsOnce)
{
    struct Case
    {
        const char* name;
        juce::String cancelText;
        std::function<void (EmbeddedDialogHost&, ConfirmContent&)> act;
        std::vector<int> expected;
    };

    // Each action must give exactly one result: a second OK click after the first result has been
    // delivered adds nothing, and neither does a later Escape. With an empty second text the
    // dialog is a one-button notice, where Return still gives 1 and Escape gives 0.
    const Case cases[] {
        { "OK clicked twice", "Cancel", [] (auto&, ConfirmContent& c) { c.okButton.triggerClick(); EXPECT_TRUE (pumpPostedMessages()); c.okButton.triggerClick(); }, { 1 } },
        { "CANCEL", "Cancel", [] (auto&, ConfirmContent& c) { c.cancelButton.triggerClick(); }, { 0 } },
        { "Return with no button focused", "Cancel", [] (EmbeddedDialogHost& h, auto&) { h.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, { 1 } },
        { "notice, Return", "", [] (EmbeddedDialogHost& h, auto&) { h.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, { 1 } },
        { "notice, Escape", "", [] (EmbeddedDialogHost& h, auto&) { h.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, { 0 } },
        { "OK, then Escape", "Cancel", [] (EmbeddedDialogHost& h, ConfirmContent& c) { c.okButton.triggerClick(); EXPECT_TRUE (pumpPostedMessages()); h.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, { 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualClock clock;
        FakeOverlayHost editor;
        std::vector<int> results;
        // Every result is appended to the vector, so a duplicate delivery would show up as a
        // second entry.
        showConfirm (&editor, "Delete Preset", oneLine, "Delete", c.cancelText, [&] (int r) { results.push_back (r); });

        auto* host = dynamic_cast<EmbeddedDialogHost*> (editor.topOverlay());
        auto* content = topConfirm (editor);
        ASSERT_NE (content, nullptr);
        // The host draws with the content's own look-and-feel.
        EXPECT_EQ (&host->getLookAndFeel(), &content->dialogLookAndFeel);

        // 250 ms is the length of the opening fade, so the dialog is fully shown before the action
        // runs.
        clock.advance (250);
        host->timerCallback();

        c.act (*host, *content);
        EXPECT_TRUE (pumpPostedMessages());
        EXPECT_EQ (results, c.expected);
        EXPECT_TRUE (host->isClosing());
        // A closing dialog disables its controls, so a click during the fade-out cannot give a
        // second result.
        EXPECT_FALSE (content->okButton.isEnabled()) << "a fading dialog takes no clicks";
    }
}

// The result callback runs while the first dialog is still in the overlay stack, so it can open a
// new dialog from inside the callback.
TEST (UiConfirmDialog, TheCallbackMayShowTheNextDialog)
{
    FakeOverlayHost editor;
    std::vector<juce::String> answered;

    showConfirm (&editor, "Overwrite Preset", "Replace it?", "Overwrite", "Cancel", [&] (int r)
    {
        answered.push_back (juce::String ("first ") + juce::String (r));
        showConfirm (&editor, "Preset saved", "Done.", "OK", {}, [&] (int r2) { answered.push_back (juce::String ("second ") + juce::String (r2)); });
    });

    topConfirm (editor)->okButton.triggerClick();
    EXPECT_TRUE (pumpPostedMessages());
    // Two overlays, because the first dialog is still fading out underneath the new one.
    ASSERT_EQ (editor.overlayCount(), 2);
    EXPECT_EQ (topConfirm (editor)->titleLabel.getText(), "Preset saved");

    topConfirm (editor)->okButton.triggerClick();
    EXPECT_TRUE (pumpPostedMessages());
    EXPECT_EQ (answered, (std::vector<juce::String> { "first 1", "second 1" }));
}

// Negative deltaY scrolls down. A plain step moves 140 pixels per unit and a smooth step 512,
// clamped to 0..bottom. Traced: -0.5 gives 70; -0.25 smooth adds 128 to reach 198; +1 plain goes
// back 140 to 58; +1 smooth would be -454 and clamps to 0; -100 plain overshoots and stops at
// bottom.
TEST (UiMessageLabel, TheWheelScrollsALongMessageBy140PerStepOr512ForSmoothWheelsWithinItsRange)
{
    orlenk::ui::GlobalLookAndFeelScope fonts;
    ModalMessageLabel label;
    labelWithText (label, manyLines(), 452, 248);
    ASSERT_TRUE (label.getScrollBar().isVisible());
    // The 10-pixel scroll bar runs the full height along the right edge: 452 - 10 = 442.
    EXPECT_EQ (label.getScrollBar().getBounds(), juce::Rectangle<int> (442, 0, 10, 248));

    // The lowest scroll position is the text height plus 4 pixels of padding, less the 248
    // visible. Requiring more than 600 keeps the earlier steps, which reach at most 198, away from
    // the clamp.
    const auto bottom = label.getLayout().getHeight() + 4.0 - 248.0;
    ASSERT_GT (bottom, 600.0);

    struct Step
    {
        float deltaY;
        bool smooth;
        double expectedStart;
    };

    for (const auto& step : { Step { -0.5f, false, 70.0 },
                              Step { -0.25f, true, 198.0 },
                              Step { 1.0f, false, 58.0 },
                              Step { 1.0f, true, 0.0 },
                              Step { -100.0f, false, bottom } })
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = step.deltaY;
        wheel.isSmooth = step.smooth;
        label.mouseWheelMove (mouseEvent (label, { 100.0f, 100.0f }, {}), wheel);
        EXPECT_NEAR (label.getScrollBar().getCurrentRangeStart(), step.expectedStart, 1e-3) << step.deltaY << (step.smooth ? " smooth" : "");
    }

    // Changing the text resets the scroll to the top and recomputes whether the scroll bar is
    // needed.
    label.setText ("Short now.", juce::dontSendNotification);
    EXPECT_EQ (label.getScrollBar().getCurrentRangeStart(), 0.0) << "a new text starts at the top";
    EXPECT_FALSE (label.getScrollBar().isVisible());
}

// The parent counts wheel events that reach it, so a label that passed an unused wheel up to its
// parent would raise the count.
TEST (UiMessageLabel, WithoutAScrollBarTheWheelIsIgnoredAndNotPassedOn)
{
    struct WheelCounter : juce::Component
    {
        int wheels = 0;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    };

    WheelCounter parent;
    ModalMessageLabel label;
    parent.addAndMakeVisible (label);
    // One line in 100 pixels fits without scrolling.
    labelWithText (label, oneLine, 452, 100);
    ASSERT_FALSE (label.getScrollBar().isVisible());

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;
    label.mouseWheelMove (mouseEvent (label, { 10.0f, 10.0f }, {}), wheel);
    EXPECT_EQ (parent.wheels, 0);
    EXPECT_EQ (label.getScrollBar().getCurrentRangeStart(), 0.0);
}

// The 200.5 limit is the 214-pixel width less the 14-pixel gutter, with half a pixel allowed for
// rounding. At least three lines shows that the long word itself was broken.
TEST (UiMessageLabel, AWordWiderThanTheLineWrapsInsideTheWord)
{
    orlenk::ui::GlobalLookAndFeelScope fonts;
    ModalMessageLabel label;
    const juce::String word = "Presets/User/ThisIsAVeryLongPresetNameWithoutAnySpacesInItAtAll";
    labelWithText (label, "Cannot save " + word, 214, 200);

    const auto& layout = label.getLayout();
    ASSERT_GE (layout.getNumLines(), 3);

    juce::String drawn;

    for (int i = 0; i < layout.getNumLines(); ++i)
    {
        const auto& line = layout.getLine (i);
        EXPECT_LE (line.getLineBoundsX().getLength(), 200.5f) << "line " << i;
        EXPECT_GE (line.getLineBoundsX().getStart(), -0.5f);
        // Collects the drawn width of each line, only to print alongside a failure below.
        drawn << (int) line.getLineBoundsX().getLength() << " ";
    }

    // The preferred height is the laid-out text's height plus 4, rounded up.
    EXPECT_EQ (label.getPreferredHeight (214), (int) std::ceil (layout.getHeight() + 4.0f)) << drawn;
}

// The bounds of the opaque pixels in a white render should centre on y = 60 (half of 120) and on x
// = 100, which is (214 - 14) / 2.
TEST (UiMessageLabel, TextIsCentredAndDrawnInTheLabelColourWhichRelaysOnChange)
{
    orlenk::ui::GlobalLookAndFeelScope fonts;
    ModalMessageLabel label;
    labelWithText (label, "Centred", 214, 120);
    label.setColour (juce::Label::textColourId, juce::Colours::white);

    const auto image = kol::test::ui::render (label);
    int top = -1, bottom = -1, left = 1000, right = -1;
    juce::Point<int> solid;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto alpha = image.getPixelAt (x, y).getAlpha(); alpha > 128)
            {
                // Keeps the first row that has ink; rows are scanned from top to bottom.
                top = top < 0 ? y : top;
                bottom = y;
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);

                // A fully opaque pixel is remembered for the colour check, because pixels at glyph
                // edges are blended with the background.
                if (alpha == 255)
                    solid = { x, y };
            }

    ASSERT_GE (top, 0);
    EXPECT_NEAR ((top + bottom) / 2.0, 60.0, 4.0) << "vertically centred";
    EXPECT_NEAR ((left + right) / 2.0, 100.0, 3.0) << "centred in the width less the 14-pixel gutter";

    // Re-rendering after only a colour change must give red text, so the label has to pick up the
    // new colour rather than keep the one it drew with first.
    label.setColour (juce::Label::textColourId, juce::Colours::red);
    const auto recoloured = kol::test::ui::render (label);
    EXPECT_EQ (image.getPixelAt (solid.x, solid.y).getGreen(), 0xFF);
    EXPECT_EQ (recoloured.getPixelAt (solid.x, solid.y).getRed(), 0xFF);
    EXPECT_EQ (recoloured.getPixelAt (solid.x, solid.y).getGreen(), 0);
}
