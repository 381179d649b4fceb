// The compare-slot menu's rows, and the colours of the editor's two-state buttons.

#include "editor/MurStateMenu.h"
#include "editor/TwoStateButtonColours.h"

#include "ui/UiTestSupport.h"
#include "ui/lookandfeel/Palette.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Builds a menu whose five callbacks each append their own name to calls, so a test can see which
// ran and in what order. The callbacks hold this, so the rig must stay where it was built.
struct MenuRig
{
    explicit MenuRig (bool pasteEnabled)
    {
        auto record = [this] (const char* what) { return [this, what] { calls.push_back (what); }; };
        menu = std::make_unique<MurStateMenu> ("Copy B to A", pasteEnabled, record ("other"), record ("copy"),
                                               record ("paste"), record ("reset"), record ("close"));
        // Rows are laid out from the menu's bounds, so the menu needs a size before they are read;
        // the shorter-menu test changes it.
        menu->setSize (MurStateMenu::menuWidth, MurStateMenu::menuHeight);
    }

    std::vector<juce::String> calls;
    std::unique_ptr<MurStateMenu> menu;
};
} // namespace

// Rows stack at 32-pixel steps across the 160-pixel width, left-centred with a 16-pixel inset, and
// each click runs its own action and then close, in that order.
TEST (MurStateMenu, FourRowsOf32PixelsWithTheirTextsAndActions)
{
    MenuRig rig (true);

    struct Row
    {
        const char* text;
        const char* action;
    };

    // The first row shows the label handed to the constructor; the other three texts are fixed.
    const Row rows[] { { "Copy B to A", "other" }, { "Copy state", "copy" }, { "Paste state", "paste" }, { "Reset to default", "reset" } };

    for (int i = 0; i < MurStateMenu::numRows; ++i)
    {
        SCOPED_TRACE (rows[i].text);
        auto& row = rig.menu->getRow (i);
        EXPECT_EQ (row.getButtonText(), rows[i].text);
        EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (0, 32 * i, 160, 32));
        EXPECT_TRUE (row.isVisible());
        EXPECT_EQ (row.justification, juce::Justification (juce::Justification::centredLeft));
        EXPECT_EQ (row.textInset, 16);

        // Cleared per row so each check sees only that click's calls.
        rig.calls.clear();
        row.onClick();
        EXPECT_EQ (rig.calls, (std::vector<juce::String> { rows[i].action, "close" }));
    }

    EXPECT_FALSE (rig.menu->isOpaque());
}

TEST (MurStateMenu, ShorterMenuGivesTheLastRowsWhatIsLeft)
{
    MenuRig rig (true);
    // At 70 pixels the first two rows keep 32 each, the third gets the 6 left over, and the fourth
    // gets 0, never a negative height.
    rig.menu->setSize (160, 70);

    const int heights[] { 32, 32, 6, 0 };

    for (int i = 0; i < MurStateMenu::numRows; ++i)
        EXPECT_EQ (rig.menu->getRow (i).getHeight(), heights[i]) << "row " << i;
}

TEST (MurStateMenu, PasteRowIsEnabledOnlyWhenPasteIs)
{
    for (const bool pasteEnabled : { true, false })
    {
        MenuRig rig (pasteEnabled);
        // Only the paste row, index 2, follows pasteEnabled; the rest stay enabled either way.
        EXPECT_EQ (rig.menu->getRow (2).isEnabled(), pasteEnabled);

        for (const int other : { 0, 1, 3 })
            EXPECT_TRUE (rig.menu->getRow (other).isEnabled());
    }
}

TEST (MurStateMenu, RowWhoseActionDeletesTheMenuStillCloses)
{
    std::unique_ptr<MurStateMenu> menu;
    int closes = 0;
    auto close = [&closes] { ++closes; };
    // The first row's action destroys the menu that owns the row.
    menu = std::make_unique<MurStateMenu> ("Copy A to B", true, [&menu] { menu.reset(); }, nullptr, nullptr, nullptr, close);

    // The handler is copied out first so the callable being run outlives the row it came from.
    auto click = menu->getRow (0).onClick;
    click();

    // The click must notice the menu is gone and skip close rather than touch the deleted menu.
    EXPECT_EQ (menu, nullptr);
    EXPECT_EQ (closes, 0) << "the close callback of a deleted menu is not run";

    menu = std::make_unique<MurStateMenu> ("Copy A to B", true, nullptr, nullptr, nullptr, nullptr, close);
    // Null actions are allowed; a click then only closes.
    menu->getRow (1).onClick();
    EXPECT_EQ (closes, 1) << "a row without an action still closes";
}

TEST (MurStateMenu, RowsDrawTheirLightCaptionsOverATransparentMenu)
{
    MenuRig rig (true);
    const auto image = kol::test::ui::render (*rig.menu);

    // Rounded outer corners leave the menu's own corners clear; the rows fill the rest.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    // (0,0) and (159,127) are the top-left and bottom-right pixels of the 160 by 128 menu; (0,64)
    // lies on the left edge where rows 1 and 2 meet, which must be filled.
    EXPECT_EQ (image.getPixelAt (159, 127).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (80, 40).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (0, 64).getAlpha(), 0);

    int lightPixels = 0;

    // Counts fully opaque bright pixels over the whole menu.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 160; ++x)
            if (orlenk::ui::palette::isBright (image.getPixelAt (x, y)) && image.getPixelAt (x, y).getAlpha() == 255)
                ++lightPixels;

    EXPECT_GT (lightPixels, 100) << "captions are drawn in a light colour";
}

// Each case gives a base colour, a white or dark caption and a darkText flag: shortcuts use pink
// when on, toggles and the limiter use light when on. Only the aggro limiter mode and the toggle
// given true as its third argument set the flag, and limiter modes outside 0 to 2 fall back to the
// off colours.
TEST (TwoStateButtonColours, TablesOfTheShortcutToggleAndLimiterButtons)
{
    using kol::editor::ButtonColours;
    const juce::Colour pink (0xFFD368ACu), white (0xFFFFFFFFu), light (0xFFE6E7E8u), dark (0xFF2D2D2Du);

    struct Case
    {
        const char* what;
        ButtonColours colours;
        juce::Colour base, caption;
        bool flag;
    };

    // The second toggle argument picks the dark caption, whether the toggle is on or off.
    const Case cases[] {
        { "shortcuts on", kol::editor::shortcutButtonColours (true), pink, white, false },
        { "shortcuts off", kol::editor::shortcutButtonColours (false), dark, white, false },
        { "toggle on", kol::editor::toggleButtonColours (true, false, false), light, white, false },
        { "toggle off", kol::editor::toggleButtonColours (false, false, false), dark, white, false },
        { "toggle on, dark text, flag", kol::editor::toggleButtonColours (true, true, true), light, dark, true },
        { "toggle off, dark text", kol::editor::toggleButtonColours (false, true, false), dark, dark, false },
        { "limiter off", kol::editor::limiterModeColours (0), dark, white, false },
        { "limiter safe", kol::editor::limiterModeColours (1), light, white, false },
        { "limiter aggro", kol::editor::limiterModeColours (2), light, dark, true },
        { "limiter -1", kol::editor::limiterModeColours (-1), dark, white, false },
        { "limiter 3", kol::editor::limiterModeColours (3), dark, white, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.colours.base, c.base);
        EXPECT_EQ (c.colours.caption, c.caption);
        EXPECT_EQ (c.colours.darkText, c.flag);
    }
}
