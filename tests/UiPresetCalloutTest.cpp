/*
 * Checks the preset call-out content: how it sizes and scrolls to its rows, the warning line shown
 * after a failed factory sync, and what clicking each kind of row calls. It also covers collapsing
 * folder headers, hover and selection drawing, and wheel scrolling compared with a plain list box.
 * Rows are built with addFolder and addFooter, and Calls::make wires every callback to a log so a
 * test can compare the sequence of loads, saves, deletes and closes. Some tests call the content
 * directly; others place it in a desktop window driven through EditorWindow, or in a call-out box
 * placed as the editor places it, and pump messages until asynchronous layout settles.
 */
#include "support/TestEnvironment.h"
#include "ui/EditorWindowHarness.h"
#include "ui/Screenshot.h"
#include "ui/UiTestSupport.h"

#include "state/FactoryPresets.h"
#include "ui/dialogs/PresetCalloutContent.h"
#include "ui/lookandfeel/MurGlobalLNF.h"

#include <gtest/gtest.h>

namespace
{
using MurDialog::PresetCalloutContent;
using kol::test::pumpPostedMessages;
using kol::test::pumpUntil;
using kol::test::ui::EditorWindow;
using kol::test::ui::pixelNear;

using Rows = std::vector<PresetMenuItem>;

// A plain dark window on the desktop, for the content to live in.
struct Backdrop : juce::Component
{
    explicit Backdrop (int width = 512, int height = 528)
    {
        // Declared opaque because paint fills every pixel.
        setOpaque (true);
        setSize (width, height);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF2D2D2Du)); }
};

// The backdrop in a desktop window, with the input that drives it.
struct Window
{
    // backdrop is declared before input, so it is built first and the raw pointer is set before
    // ownership passes to the EditorWindow. The pointer stays usable for as long as input holds
    // the component.
    explicit Window (int width = 512, int height = 528)
        : backdrop (new Backdrop (width, height)), input (std::unique_ptr<juce::Component> (backdrop))
    {
    }

    Backdrop* backdrop;
    EditorWindow input;
};

// A folder header and its presets "<Folder>/Preset <n>"; current marks one of them.
void addFolder (Rows& rows, const juce::String& folder, int count, int current = -1, const juce::String& headerId = {})
{
    // An explicit header id lets a differently named folder share another folder's expanded state,
    // as the loose-files header does with "User".
    const auto id = headerId.isNotEmpty() ? headerId : folder;
    rows.push_back ({ PresetMenuItem::folderHeader, id, id.toUpperCase(), false, false });

    for (int i = 0; i < count; ++i)
    {
        const auto name = "Preset " + juce::String (i + 1);
        // Preset ids are "<folder>/Preset <n>" with n counting from 1. Index current is marked as
        // the current preset, and the last flag is set for every folder except "User".
        rows.push_back ({ PresetMenuItem::preset, folder + "/" + name, name, i == current, folder != "User" });
    }
}

void addFooter (Rows& rows)
{
    // Adds separator, save and delete rows, each with an empty id and label.
    for (auto kind : { PresetMenuItem::separator, PresetMenuItem::savePreset, PresetMenuItem::deleteCurrentPreset })
        rows.push_back ({ kind, {}, {}, false, false });
}

// What a test hears from the content.
struct Calls
{
    juce::StringArray log;

    // Each callback appends to log as "load <id>", "save", "delete" or "close". expanded is passed
    // through, so a null map leaves the content to keep its own folder state.
    std::unique_ptr<PresetCalloutContent> make (Rows rows, bool canDelete = true, FolderExpandedMap* expanded = nullptr)
    {
        return std::make_unique<PresetCalloutContent> (std::move (rows),
                                                       [this] (const juce::String& id) { log.add ("load " + id); },
                                                       [this] { log.add ("save"); },
                                                       [this] { log.add ("delete"); },
                                                       canDelete,
                                                       expanded,
                                                       [this] { log.add ("close"); });
    }
};

int viewY (PresetCalloutContent& content)
{
    // Vertical scroll offset of the list, in pixels.
    return content.getListBox().getViewport()->getViewPositionY();
}

// The centre of a visible row in the coordinates of the component that holds the content.
juce::Point<float> rowCentre (PresetCalloutContent& content, int row)
{
    const auto& list = content.getListBox();
    // Rows are 28 pixels high, so row 2 of an unscrolled list at y 4 has its centre at 4 + 2 × 28
    // + 14 = 74. The point sits 60 pixels in from the list's left edge, inside the row.
    const auto local = juce::Point<int> (list.getX() + 60, list.getY() + row * 28 + 14 - viewY (content));
    return (content.getPosition() + local).toFloat();
}

// Puts the content in a call-out box inside the window, placed and pinned as the editor does.
juce::CallOutBox& launchInBox (juce::Component& window, std::unique_ptr<PresetCalloutContent> content, juce::Point<int> topLeft)
{
    auto* contentPointer = content.get();
    contentPointer->setSize (406, contentPointer->getHeight());
    // The target area is a 1-pixel strip, 6 pixels above topLeft, as wide as the content; the
    // placement is then set explicitly below.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), { topLeft.x, topLeft.y - 6, 406, 1 }, &window);
    // Static so the look-and-feel lives longer than any box that uses it.
    static orlenk::ui::TransparentCalloutLookAndFeel lookAndFeel;
    box.setLookAndFeel (&lookAndFeel);
    // With no arrow and an explicit size and position, the box's top-left is exactly topLeft.
    box.setArrowSize (0.0f);
    box.setSize (406, contentPointer->getHeight());
    box.setTopLeftPosition (topLeft);
    // Pinning gives the content the corner to keep when its height changes, so the box shrinks
    // from its top-left corner.
    contentPointer->setPinnedPosition (topLeft);
    return box;
}

struct SyncFailedScope
{
    // exchange stores the test's value and returns the old one in one step; the destructor puts
    // the old value back so later tests see the flag as it was.
    explicit SyncFailedScope (bool failed) : saved (kol::state::factoryPresetSyncFailed.exchange (failed)) {}
    ~SyncFailedScope() { kol::state::factoryPresetSyncFailed = saved; }
    bool saved;
};

// A list that has rows but no drawing, for comparing scrolling with the framework's own list.
struct BlankModel : juce::ListBoxModel
{
    // Draws nothing, so only its scroll position is compared.
    explicit BlankModel (int numRows) : rows (numRows) {}
    int getNumRows() override { return rows; }
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    int rows;
};
} // namespace

TEST (UiPresetCallout, SizesItselfToItsRowsAndOpensWithTheCurrentPresetSecondFromTheTop)
{
    struct Case
    {
        int presets, current;
        int expectedHeight, expectedViewY;
    };

    // Rows are a header, the presets and three footer rows. At most 14 rows of 28 pixels show,
    // plus 8 pixels of inset, so 24 rows give 14 × 28 + 8 = 400. The visible list height is 400 −
    // 8 = 392, so with 24 rows the deepest scroll is 24 × 28 − 392 = 280.
    const Case cases[] {
        { 20, 10, 400, 10 * 28 }, // current is visible row 11: the row above it is the top row
        { 20, 0, 400, 0 },        // current in the first two rows: the list starts at the top
        { 20, 19, 400, 24 * 28 - 392 }, // the end of the list cannot scroll further
        { 5, 4, 9 * 28 + 8, 0 },  // fewer than 14 rows: no scrolling
        { 10, 9, 14 * 28 + 8, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.presets) + " presets, current " + juce::String (c.current));
        SyncFailedScope sync (false);
        Rows rows;
        addFolder (rows, "Factory", c.presets, c.current);
        addFooter (rows);

        Calls calls;
        auto content = calls.make (rows);
        content->setSize (406, content->getHeight());

        EXPECT_EQ (content->getHeight(), c.expectedHeight);
        EXPECT_EQ (viewY (*content), c.expectedViewY);
        // The header takes row 0, so the current preset is list row current + 1.
        EXPECT_TRUE (content->getListBox().isRowSelected (c.current + 1));
        // The list is inset 4 pixels on every side: 406 − 8 = 398 wide.
        EXPECT_EQ (content->getListBox().getBounds(), juce::Rectangle<int> (4, 4, 398, c.expectedHeight - 8));
        EXPECT_FALSE (content->getWarningLabel().isVisible());
    }
}

TEST (UiPresetCallout, ShowsTheWarningLineAboveTheListWhenTheFactorySyncFailed)
{
    SyncFailedScope sync (true);
    Rows rows;
    addFolder (rows, "Factory", 14, 3);
    addFooter (rows);

    Calls calls;
    auto content = calls.make (rows);
    content->setSize (406, content->getHeight());

    const auto& warning = content->getWarningLabel();
    ASSERT_TRUE (warning.isVisible());
    EXPECT_EQ (warning.getText(), "Some factory presets couldn't be updated. If this continues, contact support.");
    EXPECT_EQ (warning.getX(), 4);
    EXPECT_EQ (warning.getY(), 4);
    EXPECT_GT (warning.getHeight(), 14) << "room for a line of 14-pixel text";
    EXPECT_LE (warning.getHeight(), (400 - 8) / 2);
    // The warning takes the top of the list's area, so the list starts below it and still ends 4
    // pixels above the bottom.
    EXPECT_EQ (content->getListBox().getY(), 4 + warning.getHeight());
    EXPECT_EQ (content->getListBox().getBottom(), 400 - 4);
}

TEST (UiPresetCallout, ClickedRowsCallTheirCallbacksAndThenClose)
{
    Rows rows;
    addFolder (rows, "Factory", 2, 0);
    addFooter (rows);

    struct Case
    {
        int row;
        bool canDelete;
        juce::StringArray expected;
    };

    // Rows are 0 header, 1 and 2 presets, 3 separator, 4 save and 5 delete. A delete row that is
    // not allowed still closes, but its callback is not called.
    const Case cases[] {
        { 2, true, { "load Factory/Preset 2", "close" } },
        { 3, true, {} },  // separator
        { 4, true, { "save", "close" } },
        { 5, true, { "delete", "close" } },
        { 5, false, { "close" } },
        { 9, true, {} },  // beyond the rows
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        Calls calls;
        auto content = calls.make (rows, c.canDelete);
        content->setSize (406, content->getHeight());
        content->listBoxItemClicked (c.row, kol::test::ui::mouseEvent (*content, {}));
        EXPECT_EQ (calls.log.joinIntoString ("|"), c.expected.joinIntoString ("|"));
    }

    // A load that takes the browser down leaves nothing to close.
    Calls calls;
    std::unique_ptr<PresetCalloutContent> content;
    // The load callback destroys the content from inside its own click handler. The test expects a
    // null pointer and no close in the log, so the content must return without using itself after
    // that callback.
    content = std::make_unique<PresetCalloutContent> (rows, [&] (const juce::String&) { content.reset(); }, nullptr, nullptr,
                                                      true, nullptr, [&] { calls.log.add ("close"); });
    content->setSize (406, content->getHeight());
    content->listBoxItemClicked (1, kol::test::ui::mouseEvent (*content, {}));
    EXPECT_EQ (content, nullptr);
    EXPECT_TRUE (calls.log.isEmpty());
}

TEST (UiPresetCallout, FolderHeadersCollapseSharedKeysTogetherAndTheBoxKeepsItsCorner)
{
    orlenk::ui::GlobalLookAndFeelScope lookAndFeel;
    Window w;
    auto& window = *w.backdrop;
    auto& input = w.input;

    Rows rows;
    addFolder (rows, "Factory", 14);
    addFolder (rows, "User", 3, 1);
    addFolder (rows, "Solo", 1, -1, "User"); // the "USER" header of loose files shares the key
    addFooter (rows);

    FolderExpandedMap expanded;
    Calls calls;
    // A reference is kept before ownership moves into the box.
    auto contentOwner = calls.make (rows, true, &expanded);
    auto& content = *contentOwner;
    const juce::Point<int> corner (54, 55);
    auto& box = launchInBox (window, std::move (contentOwner), corner);
    // The box follows the content only after asynchronous layout, so each change is waited for
    // with pumpUntil.
    const auto boxFollowsContent = [&box, &content, corner] { return box.getPosition() == corner && box.getHeight() == content.getHeight(); };
    ASSERT_TRUE (pumpUntil (boxFollowsContent));

    // Opening records both keys as expanded, and the shared "User" key appears once.
    EXPECT_EQ (expanded, (FolderExpandedMap { { "Factory", true }, { "User", true } }));
    // 1 + 14 + 1 + 3 + 1 + 1 + 3 = 24 rows, more than 14, so the box is capped at 400.
    EXPECT_EQ (content.getVisibleRows().size(), 24u);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (54, 55, 406, 400));

    // Collapse Factory: 10 rows remain and the box shrinks from its top-left corner.
    content.getListBox().getViewport()->setViewPosition (0, 0);
    input.clickAt (box.getPosition().toFloat() + rowCentre (content, 0));
    EXPECT_EQ (expanded["Factory"], false);
    // The 14 Factory presets are hidden: 24 − 14 = 10 rows, 10 × 28 + 8 = 288 high.
    ASSERT_EQ (content.getVisibleRows().size(), 10u);
    EXPECT_EQ (content.getHeight(), 10 * 28 + 8);
    ASSERT_TRUE (pumpUntil (boxFollowsContent));
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (54, 55, 406, 10 * 28 + 8));
    EXPECT_TRUE (calls.log.isEmpty());
    // Row 3 is the second User preset, still marked current after the rows above it change.
    EXPECT_TRUE (content.getVisibleRows()[3].isCurrent);
    EXPECT_EQ (content.getListBox().getNumSelectedRows(), 0) << "a header click leaves nothing selected";

    // Collapse "User": both headers with that key close.
    input.clickAt (box.getPosition().toFloat() + rowCentre (content, 1));
    EXPECT_EQ (expanded["User"], false);
    // Both folders keyed "User" hide their presets: 10 − 3 − 1 = 6 rows. The loose-files header
    // remains, with the label "USER".
    ASSERT_EQ (content.getVisibleRows().size(), 6u);
    EXPECT_EQ (content.getVisibleRows()[2].label, "USER");
    ASSERT_TRUE (pumpUntil (boxFollowsContent));
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (54, 55, 406, 6 * 28 + 8));

    // Expand "User" again; a click on a preset row loads it and closes.
    input.clickAt (box.getPosition().toFloat() + rowCentre (content, 1));
    ASSERT_EQ (content.getVisibleRows().size(), 10u);
    // Row 2 is the first User preset once its folder is open again.
    input.clickAt (box.getPosition().toFloat() + rowCentre (content, 2));
    EXPECT_EQ (calls.log.joinIntoString ("|"), "load User/Preset 1|close");

    // The box deletes itself after dismiss, which the safe pointer detects.
    juce::Component::SafePointer<juce::CallOutBox> dismissed (&box);
    box.dismiss();
    EXPECT_TRUE (pumpUntil ([&dismissed] { return dismissed == nullptr; }));
}

TEST (UiPresetCallout, CollapsingAFolderPutsItsHeaderAtTheTop)
{
    Rows rows;
    addFolder (rows, "A", 14, 13);
    addFolder (rows, "B", 14);
    addFolder (rows, "C", 14);
    addFooter (rows);

    FolderExpandedMap expanded;
    Calls calls;
    auto content = calls.make (rows, true, &expanded);
    content->setSize (406, content->getHeight());
    // A's current preset is its 14th, at list row 14, so the view's top row is 13.
    ASSERT_EQ (viewY (*content), 13 * 28);

    // Row 15 is B's header, since A's header and 14 presets occupy rows 0 to 14. After collapsing,
    // that header becomes the top row at 15 × 28 and is not selected.
    content->listBoxItemClicked (15, kol::test::ui::mouseEvent (*content, {}));
    EXPECT_EQ (expanded["B"], false);
    EXPECT_EQ (viewY (*content), 15 * 28);
    EXPECT_FALSE (content->getListBox().isRowSelected (15));

    // The caller's map carries the collapsed folder to the next opening; without a map the
    // content keeps its own.
    auto reopened = calls.make (rows, true, &expanded);
    // B's 14 presets stay hidden: 48 − 14 = 34 rows.
    EXPECT_EQ (reopened->getVisibleRows().size(), 1u + 14 + 1 + 1 + 14 + 3);

    auto withoutMap = calls.make (rows);
    // A content made without a map still collapses B itself, but a later one made without a map
    // shows every row.
    withoutMap->listBoxItemClicked (15, kol::test::ui::mouseEvent (*withoutMap, {}));
    EXPECT_EQ (withoutMap->getVisibleRows().size(), 1u + 14 + 1 + 1 + 14 + 3);
    EXPECT_EQ (calls.make (rows)->getVisibleRows().size(), rows.size());
}

TEST (UiPresetCallout, HoverFollowsTheMouseAndOnlyUsableRowsLightUp)
{
    orlenk::ui::GlobalLookAndFeelScope lookAndFeel;
    Window w;
    auto& window = *w.backdrop;
    auto& input = w.input;

    Rows rows;
    // Rows are 0 header, 1 current preset, 2 and 3 presets, 4 separator, 5 save and 6 delete;
    // delete is not allowed.
    addFolder (rows, "Factory", 3, 0);
    addFooter (rows);

    Calls calls;
    auto content = calls.make (rows, false);
    content->setBounds (20, 20, 406, content->getHeight());
    window.addAndMakeVisible (*content);
    auto& list = content->getListBox();

    // Paints one row on its own into a clear 398 × 28 image and samples (300, 6) to read that
    // row's background.
    const auto background = [&content] (int row, bool selected)
    {
        juce::Image image (juce::Image::ARGB, 398, 28, true);
        juce::Graphics g (image);
        content->paintListBoxItem (row, g, 398, 28, selected);
        return image;
    };
    const auto lit = [&background] (int row, bool selected, juce::Colour colour) { return pixelNear (background (row, selected), 300, 6, colour); };
    const auto unlit = [&background] (int row, bool selected) { return pixelNear (background (row, selected), 300, 6, juce::Colours::transparentBlack); };

    input.mouseMove (rowCentre (*content, 2));
    EXPECT_EQ (list.getHoverRow(), 2);
    // The hovered row takes the hover colour, and the current row keeps its own colour.
    EXPECT_TRUE (lit (2, false, juce::Colour (0xD98E8E8Eu)));
    EXPECT_TRUE (lit (1, false, juce::Colour (0xFF1C1C1Cu))) << "the current row";

    input.mouseMove (rowCentre (*content, 0));
    EXPECT_EQ (list.getHoverRow(), 0);
    EXPECT_TRUE (unlit (0, false)) << "headers never light up";

    input.mouseMove (rowCentre (*content, 6));
    EXPECT_EQ (list.getHoverRow(), 6);
    EXPECT_TRUE (lit (6, false, juce::Colour (0xD98E8E8Eu)));
    // The unusable delete row lights on hover and shows the hover colour even when drawn selected.
    EXPECT_TRUE (lit (6, true, juce::Colour (0xD98E8E8Eu))) << "an unusable delete row is never drawn selected";
    EXPECT_TRUE (lit (5, true, juce::Colour (0xFF1C1C1Cu))) << "a selected save row";
    EXPECT_TRUE (unlit (5, false));
    EXPECT_TRUE (unlit (4, true)) << "the separator";

    // A point outside every row clears the hover.
    input.mouseMove ({ 500.0f, 500.0f });
    EXPECT_EQ (list.getHoverRow(), -1);
}

TEST (UiPresetCallout, OneWheelNotchScrollsAsFarAsAPlainListBox)
{
    orlenk::ui::GlobalLookAndFeelScope lookAndFeel;
    // Wider so that a plain list box fits beside the content.
    Window w (900, 528);
    auto& window = *w.backdrop;
    auto& input = w.input;

    Rows rows;
    addFolder (rows, "Factory", 40);
    addFooter (rows);

    Calls calls;
    auto content = calls.make (rows);
    content->setBounds (10, 10, 406, content->getHeight());
    window.addAndMakeVisible (*content);

    BlankModel model ((int) rows.size());
    juce::ListBox plain ("plain", &model);
    plain.setRowHeight (28);
    // Same row height and the same 398 × 392 list area as the content's list, placed to its right.
    plain.setBounds (content->getX() + 420 + 4, content->getY() + 4, 398, 392);
    window.addAndMakeVisible (plain);

    for (const auto smooth : { false, true })
    {
        SCOPED_TRACE (smooth ? "smooth" : "notch");
        content->getListBox().getViewport()->setViewPosition (0, 0);
        plain.getViewport()->setViewPosition (0, 0);

        input.wheel (rowCentre (*content, 3), -EditorWindow::wheelNotch, smooth);
        // y = 98 is the centre of row 3 in the plain list, matching rowCentre (*content, 3).
        input.wheel ({ (float) plain.getX() + 60.0f, (float) plain.getY() + 98.0f }, -EditorWindow::wheelNotch, smooth);
        // Scroll bars move their viewports asynchronously.
        ASSERT_TRUE (pumpUntil ([&] { return plain.getViewport()->getViewPositionY() > 0 && viewY (*content) > 0; }));

        const auto plainScroll = plain.getViewport()->getViewPositionY();
        EXPECT_GT (plainScroll, 0);
        // Both notch and smooth wheels must scroll the content exactly as far as the plain list.
        EXPECT_EQ (viewY (*content), plainScroll);
    }
}

TEST (UiPresetCallout, Screenshot)
{
    orlenk::ui::GlobalLookAndFeelScope lookAndFeel;

    // One screenshot is taken without the sync warning and one with it.
    for (const auto failed : { false, true })
    {
        SyncFailedScope sync (failed);
        Window w;
        auto& window = *w.backdrop;
        auto& input = w.input;

        Rows rows;
        addFolder (rows, "Factory", 0);
        // The named factory presets are added after an empty Factory header, and one of them is
        // marked current.
        for (const auto* name : { "Default", "Bass Grind", "Fat Snare", "Kick Click", "Kolageddon", "Low End Mess" })
            rows.push_back ({ PresetMenuItem::preset, juce::String ("Factory/") + name, name, juce::String (name) == "Kick Click", true });
        addFolder (rows, "User", 3);
        addFooter (rows);

        Calls calls;
        auto contentOwner = calls.make (rows, false);
        auto& content = *contentOwner;
        auto& box = launchInBox (window, std::move (contentOwner), { 54, 55 });
        ASSERT_TRUE (pumpUntil ([&box] { return box.getPosition() == juce::Point<int> (54, 55); }));
        // Hovers row 5 so the hover colour appears in the picture; pumpPostedMessages lets the
        // repaint happen before the capture.
        input.mouseMove (box.getPosition().toFloat() + rowCentre (content, 5));
        ASSERT_TRUE (pumpPostedMessages());

        kol::test::ui::writeScreenshot (window, failed ? "preset-callout-sync-warning" : "preset-callout");
        juce::Component::SafePointer<juce::CallOutBox> dismissed (&box);
        box.dismiss();
        EXPECT_TRUE (pumpUntil ([&dismissed] { return dismissed == nullptr; }));
    }
}
