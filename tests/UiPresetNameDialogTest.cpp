/*
 * Checks the preset-name dialog in four ways: its layout with one-line and two-line messages, its
 * opening state, how keys and button clicks deliver a result code and the field's text to the
 * callback, and whether the field outline follows keyboard focus. A last test shows confirm and
 * name dialogs over a windowed editor, writes screenshots and checks the dimmed backdrop.
 * WindowedEditor puts the overlay host in a real desktop window, so key presses travel through its
 * peer to the focused component. A VirtualClock plus a direct timer call finishes the opening
 * fade, and pumpPostedMessages delivers anything the dialog posts to the message loop.
 */
#include "support/TestEnvironment.h"
#include "ui/DesktopWindow.h"
#include "ui/FakeOverlayHost.h"
#include "ui/Screenshot.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/DialogParts.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/PresetNameDialog.h"
#include "ui/lookandfeel/EmbeddedFonts.h"
#include "ui/lookandfeel/MurGlobalLNF.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
using namespace MurDialog;
using kol::test::pumpPostedMessages;
using kol::test::ui::FakeOverlayHost;
using kol::test::ui::pixelNear;
using kol::test::ui::VirtualClock;

// At the layout's width this message fits on one line, which the first layout case asserts.
const juce::String saveMessage = "Enter a name for the new preset";

// The overlay stack in a real 512 × 528 window over the plug-in's background art.
struct WindowedEditor : FakeOverlayHost
{
    WindowedEditor()
    {
        background = juce::ImageCache::getFromMemory (BinaryData::PEDALS_BG_png, BinaryData::PEDALS_BG_pngSize);
        // A real desktop window gives the host a peer, which press() needs to route keys through
        // the platform key handling as typing would.
        kol::test::ui::showAsWindow (*this);
    }

    // Runs in the derived destructor, so the window leaves the desktop before the FakeOverlayHost
    // base and its overlays are torn down.
    ~WindowedEditor() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override
    {
        g.drawImage (background, getLocalBounds().toFloat());
    }

    // Goes through the peer, so the key reaches whichever component holds keyboard focus; the
    // return value says whether anything handled it.
    bool press (const juce::KeyPress& key) { return getPeer()->handleKeyPress (key); }

    // Null when no overlay is open or the top overlay is not an EmbeddedDialogHost.
    EmbeddedDialogHost* topHost() const { return dynamic_cast<EmbeddedDialogHost*> (topOverlay()); }

    template <typename Content>
    Content* topContent() const
    {
        auto* host = topHost();
        // Null both when no dialog host is on top and when its content is another type, so callers
        // can ASSERT_NE on the result.
        return host != nullptr ? dynamic_cast<Content*> (host->getContent()) : nullptr;
    }

    // Runs the opening fade of the top dialog to its end.
    void openFully (VirtualClock& clock)
    {
        clock.advance (250);
        // Called directly so the fade reads the advanced virtual time at once instead of waiting
        // for a real timer tick.
        topHost()->timerCallback();
    }

    juce::Image background;
};

// One callback delivery; operator== and PrintTo let gtest compare vectors of these and print
// mismatches readably.
struct NameResult
{
    int result;
    juce::String text;

    bool operator== (const NameResult& other) const { return result == other.result && text == other.text; }
};

void PrintTo (const NameResult& r, std::ostream* os)
{
    *os << "(" << r.result << ", \"" << r.text << "\")";
}

juce::KeyPress typed (juce::juce_wchar c)
{
    // The character serves as both key code and text character, with no modifiers, matching what
    // typing it produces.
    return juce::KeyPress ((int) c, {}, c);
}
} // namespace

TEST (UiPresetNameDialog, FieldAndMessageAreCentredBetweenHeaderAndButtons)
{
    orlenk::ui::GlobalLookAndFeelScope fonts;
    // Brand mark width in the bold 16 pt font plus 10 pixels; the title label starts where the
    // brand label ends.
    const auto bw = measureTextWidth (brandMark, orlenk::ui::getBoldFont (16.0f)) + 10;

    struct Case
    {
        juce::String message;
        int lines;
        juce::Rectangle<int> messageBounds, fieldBounds;
    };

    // Both cases keep the 480 × 192 size. The two-line message grows its label from 24 to 36 high
    // and moves it up 6, from y 65 to 59, while the field moves down 6, from 95 to 101. Either way
    // 6 pixels separate message and field.
    const Case cases[] {
        { saveMessage, 1, { 12, 65, 456, 24 }, { 24, 95, 432, 32 } },
        { "Enter a name for the new preset. It is saved in your user folder and shows up in the browser.", 2, { 12, 59, 456, 36 }, { 24, 101, 432, 32 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lines);
        PresetNameContent content ("Save Preset", c.message, "My Preset");
        // ASSERT stops the case when the wrapping differs, since every expected bound below
        // depends on the line count.
        ASSERT_EQ (content.messageLabel.getLayout().getNumLines(), c.lines);

        EXPECT_EQ (content.getBounds().getWidth(), 480);
        EXPECT_EQ (content.getBounds().getHeight(), 192);
        EXPECT_EQ (content.brandLabel.getBounds(), juce::Rectangle<int> (12, 6, bw, 36));
        // Brand and title together fill the 456-pixel row inside 12-pixel margins: 12 + bw + (456
        // − bw) = 468 = 480 − 12.
        EXPECT_EQ (content.titleLabel.getBounds(), juce::Rectangle<int> (12 + bw, 6, 456 - bw, 36));
        EXPECT_EQ (content.messageLabel.getBounds(), c.messageBounds);
        EXPECT_EQ (content.textEditor.getBounds(), c.fieldBounds);
        // Two 128-wide buttons with a 20-pixel gap span x 102 to 378, centred on the content's
        // midpoint 240.
        EXPECT_EQ (content.primaryButton.getBounds(), juce::Rectangle<int> (102, 138, 128, 32));
        EXPECT_EQ (content.cancelButton.getBounds(), juce::Rectangle<int> (250, 138, 128, 32));
        EXPECT_EQ (content.primaryButton.getButtonText(), "SAVE");
        EXPECT_EQ (content.cancelButton.getButtonText(), "CANCEL");
    }
}

TEST (UiPresetNameDialog, OpensWithTheWholeSuggestionSelectedInTheFocusedField)
{
    VirtualClock clock;
    WindowedEditor editor;
    showPresetName (&editor, "Save Preset", saveMessage, "My Preset", [] (int, const juce::String&) {});

    auto* content = editor.topContent<PresetNameContent>();
    ASSERT_NE (content, nullptr);
    EXPECT_TRUE (content->textEditor.hasKeyboardFocus (false));
    // The range 0 to 9 covers all of "My Preset", so the first typed character replaces the whole
    // suggestion.
    EXPECT_EQ (content->textEditor.getHighlightedRegion(), juce::Range<int> (0, 9));
    EXPECT_EQ (&editor.topHost()->getLookAndFeel(), &content->dialogLookAndFeel);
}

TEST (UiPresetNameDialog, KeysAndButtonsReportTheFieldsTextOnceAndEscapeInTheFieldDoesNotCancel)
{
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

    struct Case
    {
        const char* name;
        std::function<void (WindowedEditor&, PresetNameContent&)> act;
        std::vector<NameResult> expected;
        bool synchronous;
    };

    // Each case gives the act, the results expected once posted messages are pumped, and whether
    // those results must already be there straight after the act. "Return twice" expects a single
    // result, so a second submit must not call back again.
    const Case cases[] {
        { "typing replaces the suggestion, Return submits",
          [] (WindowedEditor& e, auto&) { e.press (typed ('X')); e.press (juce::KeyPress (juce::KeyPress::returnKey)); },
          { { 1, "X" } }, true },
        { "Return twice", [] (WindowedEditor& e, auto&) { e.press (juce::KeyPress (juce::KeyPress::returnKey)); e.press (juce::KeyPress (juce::KeyPress::returnKey)); },
          { { 1, "My Preset" } }, true },
        { "Escape while typing leaves the dialog open",
          [] (WindowedEditor& e, auto&) { e.press (typed ('A')); e.press (juce::KeyPress (juce::KeyPress::escapeKey)); },
          {}, false },
        { "CANCEL delivers the edited text",
          [] (WindowedEditor& e, PresetNameContent& c) { e.press (juce::KeyPress (juce::KeyPress::endKey)); e.press (typed ('2')); c.cancelButton.triggerClick(); },
          { { 0, "My Preset2" } }, false },
        { "SAVE with an empty field",
          [] (WindowedEditor& e, PresetNameContent& c) { e.press (juce::KeyPress (juce::KeyPress::backspaceKey)); c.primaryButton.triggerClick(); },
          { { 1, "" } }, false },
        { "Ctrl+Return passes the field and confirms",
          [=] (WindowedEditor& e, auto&) { e.press (juce::KeyPress (juce::KeyPress::returnKey, ctrl, 0)); },
          { { 1, "My Preset" } }, false },
        { "Escape cancels once the field has lost the focus",
          [] (WindowedEditor& e, auto&) { e.topHost()->grabKeyboardFocus(); e.press (juce::KeyPress (juce::KeyPress::escapeKey)); },
          { { 0, "My Preset" } }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualClock clock;
        WindowedEditor editor;
        std::vector<NameResult> results;
        showPresetName (&editor, "Save Preset", saveMessage, "My Preset", [&] (int r, const juce::String& text) { results.push_back ({ r, text }); });

        auto* content = editor.topContent<PresetNameContent>();
        ASSERT_NE (content, nullptr);
        // Asserted because every case relies on keys reaching the field.
        ASSERT_TRUE (content->textEditor.hasKeyboardFocus (false));
        editor.openFully (clock);
        EXPECT_TRUE (pumpPostedMessages()); // as the message loop runs before the user's first key

        c.act (editor, *content);

        // Return in the field must call back within press() itself; the other acts may post their
        // result, so they are checked only after pumping.
        if (c.synchronous)
        {
            EXPECT_EQ (results, c.expected) << "delivered at once";
        }

        // Pumping again proves that posted results arrive and that nothing extra, such as a
        // duplicate, turns up later.
        EXPECT_TRUE (pumpPostedMessages());
        EXPECT_EQ (results, c.expected);
        // The host is closing exactly when a result was delivered; the Escape-while-typing case
        // expects the dialog still open.
        EXPECT_EQ (editor.topHost()->isClosing(), ! c.expected.empty());
    }
}

TEST (UiPresetNameDialog, TheFieldOutlineIsDrawnOnlyWhileItHasTheFocus)
{
    VirtualClock clock;
    WindowedEditor editor;
    showPresetName (&editor, "Save Preset", saveMessage, "My Preset", [] (int, const juce::String&) {});
    auto* content = editor.topContent<PresetNameContent>();
    ASSERT_NE (content, nullptr);

    auto& field = content->textEditor;
    // Column 0 at mid height lies on the outline, while column 4 lies inside the field's fill.
    const juce::Point<int> edge { 0, field.getHeight() / 2 };
    const juce::Point<int> inside { 4, field.getHeight() / 2 };

    ASSERT_TRUE (field.hasKeyboardFocus (false));
    auto image = kol::test::ui::render (field);
    EXPECT_TRUE (pixelNear (image, edge.x, edge.y, juce::Colours::white, 40));
    EXPECT_TRUE (pixelNear (image, inside.x, inside.y, juce::Colour (0xFF2D2D2Du)));

    // Giving focus to the host takes it away from the field.
    editor.topHost()->grabKeyboardFocus();
    ASSERT_FALSE (field.hasKeyboardFocus (false));
    image = kol::test::ui::render (field);
    // Without focus, column 1 shows the fill colour, so no outline is drawn there.
    EXPECT_TRUE (pixelNear (image, edge.x + 1, edge.y, juce::Colour (0xFF2D2D2Du)));
}

TEST (UiDialogScreenshots, ConfirmAndPresetNameDialogsOverTheEditorWindow)
{
    orlenk::ui::GlobalLookAndFeelScope fonts;

    struct Case
    {
        const char* file;
        std::function<void (juce::Component*)> show;
    };

    juce::String longMessage;

    // Thirty sentences build a message far longer than the others, for a screenshot of the
    // long-message case.
    for (int i = 0; i < 30; ++i)
        longMessage << "The preset file could not be read because line " << i << " holds a value out of range. ";

    const Case cases[] {
        { "dialog-confirm", [] (juce::Component* e) { showConfirm (e, "Overwrite Preset", "A preset named \"My Preset\" already exists. Do you want to replace it?", "Overwrite", "Cancel", {}); } },
        { "dialog-notice", [] (juce::Component* e) { showConfirm (e, "Preset not loaded", "We couldn't load this preset. Please try again.", "OK", {}, {}); } },
        { "dialog-long-message", [&] (juce::Component* e) { showConfirm (e, "Preset not loaded", longMessage, "OK", {}, {}); } },
        { "dialog-preset-name", [] (juce::Component* e) { showPresetName (e, "Save Preset", saveMessage, "My Preset", {}); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        VirtualClock clock;
        WindowedEditor editor;
        // Snapshot of the editor with no dialog, the base for the expected backdrop colour.
        const auto bare = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);

        c.show (&editor);
        ASSERT_NE (editor.topHost(), nullptr);
        editor.openFully (clock);
        EXPECT_TRUE (pumpPostedMessages());

        const auto file = kol::test::ui::writeScreenshot (editor, c.file);
        EXPECT_TRUE (file.existsAsFile());

        // The backdrop: black at alpha 140 over the editor.
        const auto shot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        const auto under = bare.getPixelAt (5, 5);
        // Black at alpha 140 leaves 255 − 140 = 115 parts in 255 of each channel; a red of 200
        // becomes 200 × 115 / 255 = 90 with integer division. The check allows 2 either way.
        const auto dimmed = juce::Colour (under.getRed() * 115 / 255, under.getGreen() * 115 / 255, under.getBlue() * 115 / 255);
        EXPECT_TRUE (pixelNear (shot, 5, 5, dimmed, 2));
    }
}
