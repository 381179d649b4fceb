// The interface-size surface in real windows: a fake host window that honours or ignores the
// editor's resize requests, a plain 512 x 528 content editor, and displays of chosen sizes.

#include "platform/SettingsLocation.h"
#include "processor/KolAudioProcessor.h"
#include "support/TestEnvironment.h"
#include "ui/UiTestSupport.h"
#include "ui/WindowTestSupport.h"
#include "ui/lookandfeel/EmbeddedFonts.h"
#include "ui/rescale/RescaleEditor.h"
#include "ui/rescale/SurfaceParts.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using kol::test::ui::FakeHostWindow;
using kol::test::ui::pumpUntil;
using kol::test::ui::ScopedDisplayArea;
using kol::test::ui::SmallProcessor;

// A fixed-size editor that records how it is scaled and what the host asks of it.
class TestContentEditor final : public juce::AudioProcessorEditor
{
public:
    explicit TestContentEditor (juce::AudioProcessor& processorToEdit)
        : juce::AudioProcessorEditor (processorToEdit)
    {
        // Sets backgroundColourId from the class's background constant.
        setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (background));
        // Every scale in these tests is computed from 512 × 528: 75 % gives 384 × 396, 150 % gives
        // 768 × 792 and 200 % gives 1024 × 1056.
        setSize (512, 528);
    }

    static constexpr juce::uint32 background = 0xFF1C1C1Cu;

    void paint (juce::Graphics& g) override
    {
        // A vertical gradient over the full 528-pixel height, plus a grid, gives the rows visibly
        // different colours. The edge checks rely on this to see whether the content's last column
        // carries on to the window's right edge.
        g.setGradientFill ({ juce::Colour (0xFF2D2D2Du), 0.0f, 0.0f, juce::Colour (0xFF1C1C1Cu), 0.0f, 528.0f, false });
        g.fillAll();
        g.setColour (juce::Colour (0xFF4C4C4Cu));

        // Lines at 32, 64 and so on up to 480 across and 512 down; neither loop draws on column or
        // row 0.
        for (int x = 32; x < 512; x += 32)
            g.drawVerticalLine (x, 0.0f, 528.0f);

        for (int y = 32; y < 528; y += 32)
            g.drawHorizontalLine (y, 0.0f, 512.0f);

        g.setColour (juce::Colour (0xFFF2F0E9u));
        g.setFont (orlenk::ui::getBoldFont (28.0f));
        // The text sits in the top 328 rows (528 − 200), clear of the resize button in the
        // bottom-right corner.
        g.drawText ("Test content 512 x 528", getLocalBounds().withTrimmedBottom (200), juce::Justification::centred);
    }

    void setScaleFactor (float newScale) override
    {
        // Every scale the wrapper applies is recorded before being passed on, so tests read the
        // latest one with scaleFactors.back().
        scaleFactors.push_back (newScale);
        juce::AudioProcessorEditor::setScaleFactor (newScale);
    }

    int getControlParameterIndex (juce::Component& component) override
    {
        // Remembers the component and returns a fixed 7, so a test can see the host's question
        // arrive here unchanged.
        askedAbout = &component;
        return 7;
    }

    void setControlHighlight (ParameterControlHighlightInfo info) override { highlighted = info.parameterIndex; }
    bool supportsHostMIDIControllerPresence (bool) override { return false; }

    std::vector<float> scaleFactors;
    juce::Component* askedAbout = nullptr;
    int highlighted = -1;
};

// Returns no menus; it only serves as a distinct pointer that the tests pass to the editor and
// then look for on the content.
struct NoContextMenus final : public juce::AudioProcessorEditorHostContext
{
    std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter*) const override
    {
        return nullptr;
    }
};

juce::File settingsFile()
{
    // The settings file lives under the test environment's user app data folder, so each test can
    // delete it and start with nothing stored.
    return kol::test::userAppDataFolder().getChildFile ("orlenk").getChildFile ("Rescale-KOL.settings");
}

juce::String readSettings()
{
    return settingsFile().existsAsFile() ? settingsFile().loadFileAsString() : juce::String ("<none>");
}

class RescaleSurface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KOL_SKIP_WITHOUT_DISPLAY();
        // Deleted so each test starts with no stored size.
        settingsFile().deleteFile();
    }

    void TearDown() override
    {
        // The window, which owns the editor and content, is closed before the file is deleted, so
        // the deletion comes after the editor is gone.
        window.reset();
        settingsFile().deleteFile();
    }

    // The value is stored as a raw string, so tests can store values the surface must reject, such
    // as "125" or "-75". It uses the same names that build settingsFile().
    void storePercent (const juce::String& value)
    {
        // The folder is created first so that save() has somewhere to write; the ASSERT catches a
        // failed save.
        settingsFile().getParentDirectory().createDirectory();
        juce::PropertiesFile settings (kol::platform::settingsFileOptions ("orlenk", "Rescale-KOL", "settings"));
        settings.setValue ("percent", value);
        ASSERT_TRUE (settings.save());
    }

    // The content passes into the rescale editor, which passes into the fake host window. content
    // and editor are raw pointers into that chain and are valid only until window is reset. With
    // hostHonoursResize false the host ignores resize requests; a non-zero hostMinimumWidth keeps
    // the window at least that wide.
    void open (bool hostHonoursResize = true, int hostMinimumWidth = 0)
    {
        auto ownedContent = std::make_unique<TestContentEditor> (*processor);
        content = ownedContent.get();
        auto ownedEditor = std::make_unique<murRescale::Editor> (*processor, std::move (ownedContent), "KOL",
                                                                 orlenk::ui::getMediumFont (18.0f));
        editor = ownedEditor.get();
        window = std::make_unique<FakeHostWindow> (std::move (ownedEditor), hostHonoursResize, hostMinimumWidth);
    }

    bool settle()
    {
        // Done once no request is pending and a current percent is set; both getters use 0 for
        // none.
        return pumpUntil ([this] { return surface().getPendingPercent() == 0 && surface().getCurrentPercent() != 0; });
    }

    murRescale::Surface& surface() { return editor->getSurface(); }

    // A point of the content in window coordinates.
    juce::Point<float> inWindow (juce::Point<float> contentPoint)
    {
        // Converts through the content's scale transform, so the same content point lands
        // elsewhere at each size.
        return window->getLocalPoint (content, contentPoint);
    }

    // (490, 508) is the centre of the button's 476, 494, 28 × 28 bounds in content coordinates.
    juce::Point<float> buttonCentre() { return inWindow ({ 490.0f, 508.0f }); }

    void expectButtonInTheContentsCorner (float scale)
    {
        auto& button = surface().getResizeButton();
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (476, 494, 28, 28));
        // The button's own bounds never change. Only its area as seen by the surface scales: at
        // 0.75 it is 357, 370.5, 21 × 21.
        const auto shown = surface().getLocalArea (&button, button.getLocalBounds().toFloat());
        const auto expected = juce::Rectangle<float> (476.0f, 494.0f, 28.0f, 28.0f) * scale;
        EXPECT_NEAR (shown.getX(), expected.getX(), 1.0e-3f);
        EXPECT_NEAR (shown.getY(), expected.getY(), 1.0e-3f);
        EXPECT_NEAR (shown.getWidth(), expected.getWidth(), 1.0e-3f);
        EXPECT_NEAR (shown.getHeight(), expected.getHeight(), 1.0e-3f);
    }

    juce::Colour windowPixel (int x, int y)
    {
        return window->createComponentSnapshot ({ x, y, 1, 1 }, true, 1.0f).getPixelAt (0, 0);
    }

    // Every pixel right of the content's last column (x = lastColumn) matches that column's pixel on
    // the same row, within the grain of a resampled image: what the content paints across its width
    // reaches the window's right edge.
    void expectTheRoomOnTheRightContinuesTheContentsEdge (int lastColumn)
    {
        // The tolerance of 4 per channel allows for resampling grain, as the comment above says.
        const auto shot = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
        const auto close = [] (juce::Colour a, juce::Colour b)
        {
            return std::abs (a.getRed() - b.getRed()) <= 4 && std::abs (a.getGreen() - b.getGreen()) <= 4
                   && std::abs (a.getBlue() - b.getBlue()) <= 4;
        };

        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = lastColumn + 1; x < shot.getWidth(); ++x)
                if (! close (shot.getPixelAt (x, y), shot.getPixelAt (lastColumn, y)))
                {
                    ADD_FAILURE() << "at (" << x << ", " << y << "): " << shot.getPixelAt (x, y).toDisplayString (false)
                                  << ", the content's edge shows " << shot.getPixelAt (lastColumn, y).toDisplayString (false);
                    // Stops at the first mismatch so a wrong edge yields one failure, not
                    // thousands.
                    return;
                }
    }

    void openMenu()
    {
        // The click starts the menu opening. Advancing 250 ms of virtual time lets the fade reach
        // menuOpen once the loop is pumped.
        window->click (buttonCentre());
        ASSERT_EQ (surface().getMenuState(), murRescale::Surface::menuOpening);
        clock.advance (250);
        ASSERT_TRUE (pumpUntil ([this] { return surface().getMenuState() == murRescale::Surface::menuOpen; }));
    }

    std::vector<juce::String> menuTexts()
    {
        std::vector<juce::String> texts;

        // Empty when no menu exists, so comparisons against an expected list fail readably instead
        // of crashing.
        if (auto* menu = surface().getMenu())
            for (const auto& row : menu->getRows())
                texts.push_back (row->getButtonText());

        return texts;
    }

    murRescale::Surface::Row* row (const juce::String& text)
    {
        // Null when there is no menu or no row with that text; callers assert before using it.
        if (auto* menu = surface().getMenu())
            for (const auto& r : menu->getRows())
                if (r->getButtonText() == text)
                    return r.get();

        return nullptr;
    }

    void clickRow (const juce::String& text)
    {
        auto* target = row (text);
        ASSERT_NE (target, nullptr) << text;
        window->click (window->getLocalPoint (target, target->getLocalBounds().getCentre().toFloat()));
    }

    // Each test starts on a 1920 × 1200 display, which fits all four sizes; tests that need less
    // room open a nested ScopedDisplayArea.
    ScopedDisplayArea largeDisplay { { 0, 0, 1920, 1200 } };
    kol::test::ui::VirtualClock clock;
    std::unique_ptr<SmallProcessor> processor = SmallProcessor::create (juce::AudioProcessor::wrapperType_VST3);
    TestContentEditor* content = nullptr;
    murRescale::Editor* editor = nullptr;
    std::unique_ptr<FakeHostWindow> window;
};

TEST_F (RescaleSurface, OpensAtTheStoredSizeWithoutStoringAnything)
{
    struct Case
    {
        std::optional<juce::String> stored;
        bool rawJunk;
        int percent;
        int width, height;
    };

    // Only 75, 100, 150 and 200 are accepted. Every other stored value, including 125, 0, a
    // negative number and a file that is not a properties file, opens at 100 %. Window sizes are
    // 512 × 528 times percent / 100.
    const Case cases[] = {
        { std::nullopt, false, 100, 512, 528 },
        { "75", false, 75, 384, 396 },
        { "100", false, 100, 512, 528 },
        { "150", false, 150, 768, 792 },
        { "200", false, 200, 1024, 1056 },
        { "125", false, 100, 512, 528 },
        { "0", false, 100, 512, 528 },
        { "-75", false, 100, 512, 528 },
        { "not a settings file\n\x01\x02", true, 100, 512, 528 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.value_or ("<no file>"));
        settingsFile().deleteFile();

        if (c.rawJunk)
            ASSERT_TRUE (settingsFile().replaceWithText (*c.stored));
        else if (c.stored.has_value())
            storePercent (*c.stored);

        // Taken after storing and before opening, so the comparison at the end shows that opening
        // writes nothing.
        const auto before = readSettings();
        open();
        ASSERT_TRUE (settle());

        EXPECT_EQ (surface().getCurrentPercent(), c.percent);
        EXPECT_EQ (window->getBounds().getWidth(), c.width);
        EXPECT_EQ (window->getBounds().getHeight(), c.height);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));

        // The content keeps its own size and is scaled through the editor scale factor.
        const auto scale = (float) c.percent / 100.0f;
        EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 512, 528));
        ASSERT_FALSE (content->scaleFactors.empty());
        EXPECT_NEAR (content->scaleFactors.back(), scale, 1.0e-6f);
        // The scale reaches the content only as a transform, while its bounds stay 512 × 528.
        EXPECT_EQ (content->getTransform(), juce::AffineTransform::scale (content->scaleFactors.back()));

        // The button keeps its place in the content's corner at every size.
        expectButtonInTheContentsCorner (scale);

        EXPECT_EQ (readSettings(), before);
        // Each case closes its window before the next one opens.
        window.reset();
    }
}

TEST_F (RescaleSurface, AChosenSizeIsStoredOnlyOnceTheHostHasShownIt)
{
    open();
    ASSERT_TRUE (settle());
    openMenu();

    // On the 1920 × 1200 display all four sizes are listed, and the current 100 % is marked.
    EXPECT_EQ (menuTexts(), (std::vector<juce::String> { "75%", "100%", "150%", "200%" }));
    ASSERT_NE (row ("100%"), nullptr);
    EXPECT_TRUE (row ("100%")->isCurrent());
    EXPECT_FALSE (row ("150%")->isCurrent());

    // Mouse over a row fades its wash in.
    window->mouseMoveTo (window->getLocalPoint (row ("150%"), juce::Point<float> (40.0f, 16.0f)));
    clock.advance (250);
    // Hover fades the row's wash fully in within the 250 ms advanced.
    ASSERT_TRUE (pumpUntil ([this] { return row ("150%")->getHoverLevel() == 1.0f; }));
    window->writeScreenshot ("rescale-menu-at-100");

    clickRow ("150%");

    // The request went to the host at once; nothing is stored before two ticks confirm it.
    EXPECT_EQ (surface().getPendingPercent(), 150);
    EXPECT_EQ (window->getWidth(), 768);
    EXPECT_EQ (window->getHeight(), 792);
    EXPECT_EQ (readSettings(), "<none>");
    // Choosing a row starts closing the menu at once, alongside the resize.
    EXPECT_EQ (surface().getMenuState(), murRescale::Surface::menuClosing);

    ASSERT_TRUE (settle());
    EXPECT_EQ (surface().getCurrentPercent(), 150);
    EXPECT_EQ (surface().getSavedPercent(), 150);
    // PropertiesFile XML with CRLF line ends, the percent kept as the string "150".
    EXPECT_EQ (readSettings(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n  <VALUE name=\"percent\" val=\"150\"/>\r\n</PROPERTIES>\r\n");

    clock.advance (250);
    // The box is waited out after its fade, so the next openMenu starts from a closed menu.
    ASSERT_TRUE (pumpUntil ([this] { return surface().getMenuBox() == nullptr; }));
    openMenu();
    EXPECT_TRUE (row ("150%")->isCurrent());
    window->writeScreenshot ("rescale-menu-at-150");

    // A second editor opens at the stored size.
    window.reset();
    // A fresh editor reads the stored 150 and opens at it.
    open();
    ASSERT_TRUE (settle());
    EXPECT_EQ (surface().getCurrentPercent(), 150);
}

TEST_F (RescaleSurface, ARequestTheHostIgnoresIsDroppedAfter1500Ms)
{
    open (false);
    ASSERT_TRUE (settle());
    ASSERT_EQ (surface().getCurrentPercent(), 100);

    openMenu();
    clickRow ("150%");
    // The editor takes 768 wide at once, even though the ignoring host leaves the window at 512.
    EXPECT_EQ (editor->getWidth(), 768);

    // Ten ticks later the request is still pending and the window is unchanged, so nothing is
    // dropped early.
    ASSERT_TRUE (kol::test::pumpTimerTicks (10));
    EXPECT_EQ (surface().getPendingPercent(), 150);
    EXPECT_EQ (window->getWidth(), 512);

    clock.advance (1500);
    // After 1500 ms of virtual time the request is dropped: the editor returns to 512 × 528, and
    // nothing is stored.
    ASSERT_TRUE (pumpUntil ([this] { return surface().getPendingPercent() == 0; }));
    EXPECT_EQ (surface().getCurrentPercent(), 100);
    EXPECT_EQ (surface().getSavedPercent(), 100);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 512, 528));
    EXPECT_EQ (readSettings(), "<none>");

    // The dropped request is not retried on later ticks.
    ASSERT_TRUE (kol::test::pumpTimerTicks (10));
    EXPECT_EQ (surface().getCurrentPercent(), 100);
}

TEST_F (RescaleSurface, AHostThatHoldsTheWindowWiderKeepsTheChosenSize)
{
    // Ardour makes no plug-in window narrower than 392 pixels: 75 % (384 x 396) comes out 392 x 396.
    constexpr int hostMinimumWidth = 392;
    open (true, hostMinimumWidth);
    ASSERT_TRUE (settle());
    ASSERT_EQ (surface().getCurrentPercent(), 100);

    openMenu();
    clickRow ("75%");
    // The host's minimum wins for the width, max(384, 392) = 392, while the height 396 is as
    // requested.
    EXPECT_EQ (window->getBounds().getWidth(), 392);
    EXPECT_EQ (window->getBounds().getHeight(), 396);

    ASSERT_TRUE (settle());
    // The surface counts 75 % as shown and stores it, even though the width differs from the one
    // requested.
    EXPECT_EQ (surface().getCurrentPercent(), 75);
    EXPECT_EQ (surface().getSavedPercent(), 75);
    EXPECT_TRUE (readSettings().contains ("<VALUE name=\"percent\" val=\"75\"/>")) << readSettings();

    // Long past the time a request is given up, the size stays.
    clock.advance (murRescale::Surface::giveUpAfterMs + 500);
    ASSERT_TRUE (kol::test::pumpTimerTicks (3, murRescale::Surface::idleIntervalMs)); // the surface's idle checks have had their turns
    EXPECT_EQ (surface().getCurrentPercent(), 75);
    EXPECT_EQ (surface().getPendingPercent(), 0);
    // The editor fills the wider window while its content stays scaled by 0.75.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 392, 396));

    // The content at 75 % with its button in its corner; the 8 pixels beyond it continue its edge:
    // its gradient and its grid's horizontal lines.
    const auto expectShownAt75 = [this]
    {
        EXPECT_NEAR (content->scaleFactors.back(), 0.75f, 1.0e-6f);
        expectButtonInTheContentsCorner (0.75f);
        // Column 383 holds the content's last column (511 × 0.75 = 383.25), and window columns 384
        // to 391 are the extra 8.
        expectTheRoomOnTheRightContinuesTheContentsEdge (383);
        // Window row 24 is content row 32 × 0.75, a grid line, while row 20 falls between lines;
        // the last window column must still show the line.
        EXPECT_GT (windowPixel (391, 24).getBrightness(), windowPixel (391, 20).getBrightness() + 0.05f) << "the grid line at y = 32 of the content";
    };

    expectShownAt75();
    window->writeScreenshot ("rescale-75-in-a-host-at-least-392-wide");

    // A new editor opens at the stored 75 % in the same host and keeps it.
    window.reset();
    // The same minimum width applies, so the reopened 75 % again comes out 392 wide.
    open (true, hostMinimumWidth);
    ASSERT_TRUE (settle());
    EXPECT_EQ (surface().getCurrentPercent(), 75);
    EXPECT_EQ (window->getBounds().getWidth(), 392);
    clock.advance (murRescale::Surface::giveUpAfterMs + 500);
    ASSERT_TRUE (kol::test::pumpTimerTicks (3, murRescale::Surface::idleIntervalMs)); // the surface's idle checks have had their turns
    EXPECT_EQ (surface().getCurrentPercent(), 75);
    expectShownAt75();
}

TEST_F (RescaleSurface, TheKolEditorStoredAt75ReachesTheRightEdgeOfAWiderHostWindow)
{
    // Stored before the real editor is created, so it opens straight at 75 %.
    storePercent ("75");
    KolAudioProcessor kolProcessor;
    window = std::make_unique<FakeHostWindow> (std::unique_ptr<juce::AudioProcessorEditor> (kolProcessor.createEditor()), true, 392);
    // Declared after kolProcessor, so the guard runs first and closes the window, with the editor
    // inside it, before the processor is destroyed.
    const juce::ScopeGuard closeBeforeTheProcessor { [this] { window.reset(); } };
    auto& outer = dynamic_cast<murRescale::Editor&> (window->getEditor());
    auto& kolSurface = outer.getSurface();
    ASSERT_TRUE (pumpUntil ([&] { return kolSurface.getCurrentPercent() == 75 && kolSurface.getPendingPercent() == 0; }, 10000));

    clock.advance (murRescale::Surface::giveUpAfterMs + 500);
    ASSERT_TRUE (kol::test::pumpTimerTicks (3, murRescale::Surface::idleIntervalMs)); // the surface's idle checks have had their turns
    EXPECT_EQ (kolSurface.getCurrentPercent(), 75);
    EXPECT_EQ (window->getBounds().getWidth(), 392);

    // The top bar's band and the line under it reach the window's right edge, as does the art below.
    expectTheRoomOnTheRightContinuesTheContentsEdge (383);
    const auto background = outer.getContent().findColour (juce::ResizableWindow::backgroundColourId);
    auto line = 40;

    // Rows 40 to 55 at the content's last column are scanned for the darkest pixel, taken as the
    // line under the top bar. line moves only to a strictly darker row.
    for (int y = 40; y < 56; ++y)
        if (windowPixel (383, y).getBrightness() < windowPixel (383, line).getBrightness())
            line = y;

    // At the window's last column that row must be darker than the background by more than 0.02,
    // so the line reaches the edge.
    EXPECT_LT (windowPixel (391, line).getBrightness() + 0.02f, background.getBrightness()) << "no line under the top bar at the right edge";
    window->writeScreenshot ("editor-at-75-in-a-host-at-least-392-wide");
}

TEST_F (RescaleSurface, TheMenuListsTheSizesThatFitTheScreen)
{
    struct Case
    {
        int displayWidth, displayHeight;
        std::vector<juce::String> rows;
    };

    // A size is listed only if it fits the display with room for the frame: 200 % is 1024 × 1056
    // and fits a 1056 × 1128 display but not a 1055-wide one. When nothing fits, 75 % is still
    // offered alone.
    const Case cases[] = {
        { 1920, 1200, { "75%", "100%", "150%", "200%" } },
        { 1056, 1128, { "75%", "100%", "150%", "200%" } }, // 200 % with exactly the frame's room
        { 1055, 1128, { "75%", "100%", "150%" } },
        { 1280, 1024, { "75%", "100%", "150%" } },
        { 1280, 720, { "75%", "100%" } },
        { 600, 500, { "75%" } },
        { 300, 300, { "75%" } }, // nothing fits: the smallest alone
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.displayWidth) + " x " + juce::String (c.displayHeight));
        // Replaces the fixture's large display for this case only.
        ScopedDisplayArea display ({ 0, 0, c.displayWidth, c.displayHeight });

        open();
        ASSERT_TRUE (settle());
        openMenu();

        EXPECT_EQ (menuTexts(), c.rows);

        const auto rowCount = (int) c.rows.size();
        // Rows are 32 high with 4 pixels of padding top and bottom: three rows make a box 104
        // high.
        const auto menuHeight = 32 * rowCount + 8;
        ASSERT_NE (surface().getMenuBox(), nullptr);
        // The box is a child of the content, so it scales with it.
        EXPECT_EQ (surface().getMenuBox()->getParentComponent(), content);
        // The box is 80 wide at x 392, ending at 472, left of the button at 476. Its bottom sits 8
        // above the content's bottom: for three rows, y = 528 − 8 − 104 = 416.
        EXPECT_EQ (surface().getMenuBox()->getBounds(), juce::Rectangle<int> (392, 528 - 8 - menuHeight, 80, menuHeight));

        for (int i = 0; i < rowCount; ++i)
            EXPECT_EQ (surface().getMenu()->getRows()[(size_t) i]->getBounds(), juce::Rectangle<int> (0, 4 + 32 * i, 80, 32));

        if (c.displayWidth == 1280 && c.displayHeight == 720)
            window->writeScreenshot ("rescale-menu-on-1280x720");

        window.reset();
    }
}

TEST_F (RescaleSurface, EscapeAndAClickOutsideCloseTheMenuWithAFade)
{
    open();
    ASSERT_TRUE (settle());
    openMenu();
    auto* box = surface().getMenuBox();
    ASSERT_NE (box, nullptr);
    // An open menu box is modal, so keys and outside clicks go to it.
    EXPECT_TRUE (box->isCurrentlyModal (false));
    EXPECT_TRUE (surface().getResizeButton().isMenuOpen());

    EXPECT_TRUE (window->pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (surface().getMenuState(), murRescale::Surface::menuClosing);
    EXPECT_FALSE (surface().getResizeButton().isMenuOpen());

    clock.advance (100);
    // After 100 ms the fade is partway: the box is no longer modal, and its alpha is below 0.7 but
    // above 0.5.
    ASSERT_TRUE (pumpUntil ([box] { return ! box->isCurrentlyModal (false) && box->getAlpha() < 0.7f; }));
    const auto alphaMidFade = box->getAlpha();
    EXPECT_GT (alphaMidFade, 0.5f);

    // Clicking the button during the fade opens the same box again from where the fade was.
    window->click (buttonCentre());
    EXPECT_EQ (surface().getMenuState(), murRescale::Surface::menuOpening);
    // The same box is reused instead of a new one being created.
    EXPECT_EQ (surface().getMenuBox(), box);
    clock.advance (50);
    // Alpha rises from its mid-fade value rather than restarting from zero.
    ASSERT_TRUE (pumpUntil ([box, alphaMidFade] { return box->getAlpha() > alphaMidFade; }));
    EXPECT_GT (box->getAlpha(), alphaMidFade);
    clock.advance (250);
    ASSERT_TRUE (pumpUntil ([this] { return surface().getMenuState() == murRescale::Surface::menuOpen; }));

    // A click on the content outside the box.
    window->click (inWindow ({ 100.0f, 100.0f }));
    EXPECT_EQ (surface().getMenuState(), murRescale::Surface::menuClosing);
    clock.advance (250);
    ASSERT_TRUE (pumpUntil ([this] { return surface().getMenuBox() == nullptr; }));
    EXPECT_EQ (surface().getMenuState(), murRescale::Surface::menuClosed);
    // Closing leaves no modal component behind.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    // Closing the menu without picking a row leaves the size unchanged.
    EXPECT_EQ (surface().getCurrentPercent(), 100);
}

TEST_F (RescaleSurface, MovingToASmallerScreenShrinksOnceAndKeepsTheStoredChoice)
{
    storePercent ("150");
    const auto stored = readSettings();
    open();
    ASSERT_TRUE (settle());
    ASSERT_EQ (surface().getCurrentPercent(), 150);

    {
        // On 1280 × 720, where 150 % no longer fits, the surface steps down to 100 % by itself.
        ScopedDisplayArea smaller ({ 0, 0, 1280, 720 });
        ASSERT_TRUE (pumpUntil ([this] { return surface().getCurrentPercent() == 100 && surface().getPendingPercent() == 0; }));
        EXPECT_EQ (window->getWidth(), 512);
        // It steps down once and then stays.
        ASSERT_TRUE (kol::test::pumpTimerTicks (10));
        EXPECT_EQ (surface().getCurrentPercent(), 100);
    }

    // The automatic shrink leaves the stored 150 unchanged.
    EXPECT_EQ (readSettings(), stored);

    // Back on the large screen the window stays where it is until the user picks a size.
    ASSERT_TRUE (kol::test::pumpTimerTicks (10));
    EXPECT_EQ (surface().getCurrentPercent(), 100);
}

TEST_F (RescaleSurface, TheHostsCallsReachTheContent)
{
    open();
    NoContextMenus context;
    editor->setHostContext (&context);

    juce::Label someControl;
    // Forwarded to the content, which answers 7 and records which component was asked about.
    EXPECT_EQ (editor->getControlParameterIndex (someControl), 7);
    EXPECT_EQ (content->askedAbout, &someControl);

    // Only the highlight's parameter index is recorded, so 2 must arrive.
    editor->setControlHighlight ({ 2, true, juce::Colours::pink });
    EXPECT_EQ (content->highlighted, 2);
    EXPECT_FALSE (editor->supportsHostMIDIControllerPresence (true));

    // The host context reaches the content asynchronously, so the test waits for it, and again for
    // the change back to null.
    ASSERT_TRUE (pumpUntil ([this, &context] { return content->getHostContext() == &context; }));
    editor->setHostContext (nullptr);
    ASSERT_TRUE (pumpUntil ([this] { return content->getHostContext() == nullptr; }));
}

TEST_F (RescaleSurface, ASurfaceOfNoSizeKeepsTheLastScale)
{
    open();
    ASSERT_TRUE (settle());

    // A 0 × 0 surface would imply a scale of zero; the last scale, 1.0, is kept, and neither
    // transform becomes singular.
    surface().setSize (0, 0);
    EXPECT_NEAR (content->scaleFactors.back(), 1.0f, 1.0e-6f);
    EXPECT_FALSE (content->getTransform().isSingularity());
    EXPECT_FALSE (surface().getResizeButton().getTransform().isSingularity());

    // 1024 × 1056 is twice 512 × 528, so the scale becomes 2.0.
    surface().setSize (1024, 1056);
    EXPECT_NEAR (content->scaleFactors.back(), 2.0f, 1.0e-6f);

    // One zero dimension is enough for the previous 2.0 to be kept.
    surface().setSize (1024, 0);
    EXPECT_NEAR (content->scaleFactors.back(), 2.0f, 1.0e-6f);
}
} // namespace
