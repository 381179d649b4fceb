// The built KOL.vst3's editor embedded in a host window that, like a GTK host under a window
// manager, moves the X keyboard focus to a focus proxy beside the editor right after a click in the
// editor. Keys must still reach the editor and its call-out boxes must stay open. Real X input on
// the X display: run under xvfb-run -a.

#include "HostedPlugin.h"

#if JUCE_LINUX

#include "support/TestEnvironment.h"
#include "support/X11TestSupport.h"
#include "ui/EditorWindowHarness.h"

#include <gtest/gtest.h>

namespace
{
using kol::test::FocusProxyWindow;
using kol::test::pumpUntil;
using kol::test::ui::EditorWindow;

// Editor points at 100 %: the floor left of the pedal (no control), the preset display, a filter
// knob of the extra panel (white once the panel shows) and a point inside the open preset browser.
const juce::Point<int> background { 24, 500 }, presetDisplay { 256, 32 }, extraPanelKnob { 304, 304 };
const juce::Rectangle<int> browserArea { 60, 60, 394, 140 };

float brightnessAt (const juce::Image& image, juce::Point<int> p)
{
    return image.isValid() ? image.getPixelAt (p.x, p.y).getBrightness() : -1.0f;
}

int changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int changed = 0;

    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            if (std::abs (a.getPixelAt (x, y).getBrightness() - b.getPixelAt (x, y).getBrightness()) > 0.06f)
                ++changed;

    return changed;
}

struct EmbeddedEditorFocus : ::testing::Test
{
    void SetUp() override
    {
        juce::String error;
        plugin = kol::host::loadVst3 (kol::host::defaultBundle(), 48000.0, 512, 2, error);
        ASSERT_NE (plugin, nullptr) << error;

        window = std::make_unique<EditorWindow> (std::unique_ptr<juce::Component> (plugin->createEditorIfNeeded()));
        ASSERT_NE (window->peer(), nullptr);
        ASSERT_TRUE (pumpUntil ([this] { return brightnessAt (window->screenPixels(), { 256, 440 }) > 0.15f; }));

        proxy = std::make_unique<FocusProxyWindow> (window->peer()->getNativeHandle());
    }

    void TearDown() override
    {
        proxy = nullptr;

        if (window != nullptr)
        {
            plugin->editorBeingDeleted (dynamic_cast<juce::AudioProcessorEditor*> (&window->component()));
            window->close();
        }
    }

    juce::Point<int> onScreen (juce::Point<int> editorPoint) { return window->component().localPointToGlobal (editorPoint); }

    // A click in the editor that the editor's window takes the focus for, after which the host's
    // toolkit puts the focus on its proxy, as GTK does on the window manager's WM_TAKE_FOCUS. The
    // proxy has the focus before the click, so only the editor's handling of the click moves it.
    ::testing::AssertionResult clickThenHostTakesTheFocus (juce::Point<int> editorPoint)
    {
        if (! proxy->takeFocus())
            return ::testing::AssertionFailure() << "no focus proxy";

        if (auto onProxy = pumpUntil ([this] { return proxy->hasFocus(); }); ! onProxy)
            return onProxy << " (the proxy never had the focus)";

        if (! kol::test::clickAtScreenPoint (onScreen (editorPoint)))
            return ::testing::AssertionFailure() << "no X input: run under xvfb-run -a";

        if (auto focused = pumpUntil ([this] { return proxy->focusIsInsideEmbeddedWindow(); }); ! focused)
            return focused << " (the editor never took the focus of its click)";

        if (! proxy->takeFocus())
            return ::testing::AssertionFailure() << "no focus proxy";

        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<EditorWindow> window;
    std::unique_ptr<FocusProxyWindow> proxy;
};
} // namespace

TEST_F (EmbeddedEditorFocus, KeysAfterAClickReachTheEditorWhoseHostMovedTheFocusToItsProxy)
{
    const auto before = window->screenPixels();
    ASSERT_LT (brightnessAt (before, extraPanelKnob), 0.5f);

    ASSERT_TRUE (clickThenHostTakesTheFocus (background));
    EXPECT_TRUE (pumpUntil ([this] { return proxy->focusIsInsideEmbeddedWindow(); }, 5000))
        << "the focus stayed on the host's proxy, where key presses are lost";

    // The key I (shortcuts are on at first) toggles the extra panel.
    ASSERT_TRUE (kol::test::pressKey ("i"));
    ASSERT_TRUE (pumpUntil ([this] { return brightnessAt (window->screenPixels(), extraPanelKnob) > 0.8f; }))
        << "the key I did not open the extra panel";
    EditorWindow::savePng (window->screenPixels(), "embedded-focus-key-after-click");

    // The host moving the focus while the pointer is away from the editor is not fought.
    ASSERT_TRUE (kol::test::movePointerTo (onScreen ({ 700, 264 })));
    ASSERT_TRUE (proxy->takeFocus());
    ASSERT_TRUE (kol::test::pumpPostedMessages());
    kol::test::pumpMessages (300);
    EXPECT_TRUE (proxy->hasFocus());
}

TEST_F (EmbeddedEditorFocus, PresetBrowserStaysOpenAndClosesWithEscapeAfterTheHostMovedTheFocus)
{
    ASSERT_TRUE (kol::test::movePointerTo (onScreen (background)));
    ASSERT_TRUE (kol::test::pumpTimerTicks (8));
    const auto closed = window->screenPixels();

    ASSERT_TRUE (clickThenHostTakesTheFocus (presetDisplay));
    ASSERT_TRUE (pumpUntil ([&] { return changedPixels (window->screenPixels(), closed, browserArea) > 200; }))
        << "the preset browser did not open";
    EXPECT_TRUE (pumpUntil ([this] { return proxy->focusIsInsideEmbeddedWindow(); }, 5000))
        << "the focus stayed on the host's proxy, where key presses are lost";

    // The framework closes a call-out box within 200 ms of its application looking inactive.
    kol::test::pumpMessages (1000);
    const auto open = window->screenPixels();
    EditorWindow::savePng (open, "embedded-focus-browser-open");
    EXPECT_GT (changedPixels (open, closed, browserArea), 200) << "the preset browser closed by itself";

    ASSERT_TRUE (kol::test::pressKey ("Escape"));
    ASSERT_TRUE (pumpUntil ([&] { return changedPixels (window->screenPixels(), closed, browserArea) < 10; }))
        << "Escape did not close the preset browser";
}

#endif
