// The built KOL.vst3's editor embedded in a host window that, like a GTK host under a window
// manager, moves the X keyboard focus to a focus proxy beside the editor right after a click in the
// editor. Keys must still reach the editor, even while its message thread is busy, and its call-out
// boxes must stay open. Real X input on the X display: run under xvfb-run -a.

#include "HostedPlugin.h"

#if JUCE_LINUX

#include "support/TestEnvironment.h"
#include "support/X11TestSupport.h"
#include "ui/EditorWindowHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using kol::test::FocusProxyWindow;
using kol::test::pumpUntil;
using kol::test::ui::EditorWindow;

// Editor points at 100 %: the floor left of the pedal (no control), the preset display, a filter
// knob of the extra panel (white once the panel shows) and a point right of the editor; the top of
// the open preset browser and the area of a dialog.
const juce::Point<int> background { 24, 500 }, presetDisplay { 256, 32 }, extraPanelKnob { 304, 304 },
                       awayFromTheEditor { 700, 264 };
const juce::Rectangle<int> browserArea { 60, 60, 394, 140 }, dialogArea { 40, 120, 432, 300 };

// The middle of a row of the open preset browser; the first is its Factory folder's.
juce::Point<int> browserRow (int index)
{
    return { 256, 73 + 28 * index };
}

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

    // A click in the editor that the editor's window takes the focus for. The proxy has the focus
    // before the click (given while the pointer is away, so that an editor that took back the focus
    // after an earlier click leaves it there): only the editor's handling of the click moves it.
    ::testing::AssertionResult clickTakenByTheEditor (juce::Point<int> editorPoint)
    {
        if (! kol::test::movePointerTo (onScreen (awayFromTheEditor)) || ! proxy->takeFocus())
            return ::testing::AssertionFailure() << "no focus proxy or no X input: run under xvfb-run -a";

        if (auto onProxy = pumpUntil ([this] { return proxy->hasFocus(); }); ! onProxy)
            return onProxy << " (the proxy never had the focus)";

        if (! kol::test::clickAtScreenPoint (onScreen (editorPoint)))
            return ::testing::AssertionFailure() << "no X input: run under xvfb-run -a";

        if (auto focused = pumpUntil ([this] { return proxy->focusIsInsideEmbeddedWindow(); }); ! focused)
            return focused << " (the editor never took the focus of its click)";

        return ::testing::AssertionSuccess();
    }

    // Such a click, after which the host's toolkit puts the focus on its proxy, as GTK does on the
    // window manager's WM_TAKE_FOCUS.
    ::testing::AssertionResult clickThenHostTakesTheFocus (juce::Point<int> editorPoint)
    {
        if (auto clicked = clickTakenByTheEditor (editorPoint); ! clicked)
            return clicked;

        if (! proxy->takeFocus())
            return ::testing::AssertionFailure() << "no focus proxy";

        return ::testing::AssertionSuccess();
    }

    // Opens the preset browser with such a click, the pointer then resting on the editor's
    // background, and waits for the focus to be back in the editor. `closed`: the window before.
    ::testing::AssertionResult openPresetBrowserThroughTheHost (juce::Image& closed)
    {
        if (! kol::test::movePointerTo (onScreen (background)) || ! kol::test::pumpTimerTicks (8))
            return ::testing::AssertionFailure() << "no X input or no timer ticks";

        closed = window->screenPixels();

        if (auto clicked = clickThenHostTakesTheFocus (presetDisplay); ! clicked)
            return clicked;

        if (! pumpUntil ([&] { return changedPixels (window->screenPixels(), closed, browserArea) > 200; }))
            return ::testing::AssertionFailure() << "the preset browser did not open";

        if (! pumpUntil ([this] { return proxy->focusIsInsideEmbeddedWindow(); }, 5000))
            return ::testing::AssertionFailure() << "the focus stayed on the host's proxy, where key presses are lost";

        return ::testing::AssertionSuccess();
    }

    // What the window shows in an area once it has stopped changing (fades and flashes ended).
    juce::Image stillPixels (juce::Rectangle<int> area)
    {
        auto last = window->screenPixels();
        const auto still = pumpUntil ([&]
        {
            kol::test::pumpMessages (100);
            const auto now = window->screenPixels();
            const auto changed = changedPixels (now, last, area);
            last = now;
            return changed == 0;
        });
        EXPECT_TRUE (still) << "the window kept changing";
        return last;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<EditorWindow> window;
    std::unique_ptr<FocusProxyWindow> proxy;
};

juce::File userPresetFolder()
{
    return kol::test::userAppDataFolder().getChildFile ("orlenk/KOL/Presets/User");
}

int numberOfUserPresets()
{
    return userPresetFolder().getNumberOfChildFiles (juce::File::findFiles, "*.mur");
}

// The browser's "Save Preset" row, its Factory folder collapsed: under the Factory folder's row,
// the User folder's row and its presets (when there are any) and a separator.
juce::Point<int> savePresetRow()
{
    const auto users = numberOfUserPresets();
    return browserRow (1 + (users > 0 ? 1 + users : 0) + 1);
}

// The threads of this process with this name.
int threadsNamed (const juce::String& name)
{
    int count = 0;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == name)
            ++count;

    return count;
}

// Blocks the calling thread (no message loop runs) until the condition holds or the time comes.
bool waitWithoutMessages (const std::function<bool()>& condition, std::chrono::steady_clock::time_point until)
{
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= until)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    return true;
}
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
    ASSERT_TRUE (kol::test::movePointerTo (onScreen (awayFromTheEditor)));
    ASSERT_TRUE (proxy->takeFocus());
    ASSERT_TRUE (kol::test::pumpPostedMessages());
    kol::test::pumpMessages (300);
    EXPECT_TRUE (proxy->hasFocus());
}

TEST_F (EmbeddedEditorFocus, PresetBrowserStaysOpenAndClosesWithEscapeAfterTheHostMovedTheFocus)
{
    juce::Image closed;
    ASSERT_TRUE (openPresetBrowserThroughTheHost (closed));

    // The framework closes a call-out box within 200 ms of its application looking inactive.
    kol::test::pumpMessages (1000);
    const auto open = window->screenPixels();
    EditorWindow::savePng (open, "embedded-focus-browser-open");
    EXPECT_GT (changedPixels (open, closed, browserArea), 200) << "the preset browser closed by itself";

    ASSERT_TRUE (kol::test::pressKey ("Escape"));
    ASSERT_TRUE (pumpUntil ([&] { return changedPixels (window->screenPixels(), closed, browserArea) < 10; }))
        << "Escape did not close the preset browser";
}

// The click opens a dialog, and the editor's message thread stays busy for a second after it (as
// while it builds and paints the dialog on a loaded machine). The host moves the focus to its proxy
// meanwhile; a key typed 50 ms later must reach the dialog's field, not the host's proxy.
TEST_F (EmbeddedEditorFocus, KeysTypedWhileTheEditorIsBusyAfterTheClickReachTheDialogItOpened)
{
    juce::Image closed;
    ASSERT_TRUE (openPresetBrowserThroughTheHost (closed));
    const auto expanded = stillPixels (browserArea);

    ASSERT_TRUE (clickThenHostTakesTheFocus (browserRow (0)));
    ASSERT_TRUE (pumpUntil ([&] { return changedPixels (window->screenPixels(), expanded, browserArea) > 200; }))
        << "the Factory folder did not collapse";
    ASSERT_TRUE (pumpUntil ([this] { return proxy->focusIsInsideEmbeddedWindow(); }));
    const auto withoutDialog = stillPixels (dialogArea);

    // The editor has had the focus since its last click.
    const auto presetsBefore = numberOfUserPresets();
    ASSERT_TRUE (kol::test::clickAtScreenPoint (onScreen (savePresetRow())));
    ASSERT_TRUE (pumpUntil ([&] { return changedPixels (window->screenPixels(), withoutDialog, dialogArea) > 200; }))
        << "the \"Save Preset\" row opened no dialog";

    // This test's thread runs the editor's message loop (the host's run loop dispatches the
    // plug-in's events): while it runs none, the editor is busy. The host's toolkit moves the focus
    // to its proxy meanwhile, and the user types 50 ms later (or, on a machine too slow for that,
    // once the focus is back in the editor).
    using clock = std::chrono::steady_clock;
    const auto busyUntil = clock::now() + std::chrono::seconds (1);

    ASSERT_TRUE (proxy->takeFocus());
    const auto handedOn = clock::now();
    const auto focusCameBack = waitWithoutMessages ([this] { return proxy->focusIsInsideEmbeddedWindow(); }, busyUntil);
    std::this_thread::sleep_until (handedOn + std::chrono::milliseconds (50));
    ASSERT_TRUE (kol::test::pressKey ("k"));
    std::this_thread::sleep_until (busyUntil);

    EXPECT_TRUE (focusCameBack) << "the focus stayed on the host's proxy while the editor was busy";

    // The typed name, then Return once the editor is free, saves the preset under that name.
    ASSERT_TRUE (pumpUntil ([this] { return proxy->focusIsInsideEmbeddedWindow(); }));
    EditorWindow::savePng (stillPixels (dialogArea), "embedded-focus-busy-dialog-typed");
    ASSERT_TRUE (kol::test::pressKey ("Return"));
    ASSERT_TRUE (pumpUntil ([&] { return numberOfUserPresets() > presetsBefore; })) << "Return saved no preset";
    EXPECT_TRUE (userPresetFolder().getChildFile ("k.mur").existsAsFile())
        << "the key typed while the editor was busy did not reach the dialog's field; saved: "
        << userPresetFolder().findChildFiles (juce::File::findFiles, false, "*.mur").getLast().getFileName();
}

// The editor's window watches its host's focus moves from a thread of its own, which ends with the
// window: a thread left running would outlive the plug-in's library once the host unloads it.
TEST_F (EmbeddedEditorFocus, TheFocusWatchingThreadEndsWithTheEditor)
{
    ASSERT_TRUE (pumpUntil ([] { return threadsNamed ("X focus watcher") == 1; })) << "no watching thread";

    proxy = nullptr;
    plugin->editorBeingDeleted (dynamic_cast<juce::AudioProcessorEditor*> (&window->component()));
    window = nullptr;

    EXPECT_TRUE (pumpUntil ([] { return threadsNamed ("X focus watcher") == 0; })) << "the thread outlived the editor";
}

#endif
