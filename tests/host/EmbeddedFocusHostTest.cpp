// The built KOL.vst3's editor embedded in a host window that, like a GTK host under a window
// manager, moves the X keyboard focus to a focus proxy beside the editor right after a click in the
// editor. Keys must still reach the editor, even while its message thread is busy, and its call-out
// boxes must stay open. Real X input on the X display: run under xvfb-run -a.

#include "host/EmbeddedEditorFixture.h"

#if JUCE_LINUX

#include <chrono>
#include <thread>

namespace
{
using namespace kol::test::embedded;
using kol::test::pumpUntil;
using kol::test::ui::EditorWindow;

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
    juce::Image withoutDialog;
    ASSERT_TRUE (openPresetBrowserWithTheFactoryFolderCollapsed (withoutDialog));

    // The editor has had the focus since its last click.
    const auto presetsBefore = numberOfUserPresets();
    ASSERT_TRUE (kol::test::clickAtScreenPoint (onScreen (savePresetRow())));
    ASSERT_TRUE (saveDialogShows (withoutDialog));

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

// The host's toolkit moves the focus to its proxy right after the click on "Save Preset", before the
// editor has handled the click: the dialog the click opens must still give its field the keys.
TEST_F (EmbeddedEditorFocus, TheSaveDialogsFieldTakesTheKeysWhenTheHostMovedTheFocusBeforeTheClickWasHandled)
{
    juce::Image withoutDialog;
    ASSERT_TRUE (openPresetBrowserWithTheFactoryFolderCollapsed (withoutDialog));

    // No message runs between the click and the host's move.
    const auto presetsBefore = numberOfUserPresets();
    ASSERT_TRUE (kol::test::clickAtScreenPoint (onScreen (savePresetRow())));
    ASSERT_TRUE (proxy->takeFocus());
    ASSERT_TRUE (saveDialogShows (withoutDialog));
    ASSERT_TRUE (pumpUntil ([this] { return proxy->focusIsInsideEmbeddedWindow(); }))
        << "the focus stayed on the host's proxy";
    EditorWindow::savePng (stillPixels (dialogArea), "embedded-focus-save-dialog-after-host-move");

    ASSERT_TRUE (kol::test::pressKey ("k"));
    ASSERT_TRUE (kol::test::pressKey ("Return"));
    ASSERT_TRUE (pumpUntil ([&] { return numberOfUserPresets() > presetsBefore; })) << "Return saved no preset";
    EXPECT_TRUE (userPresetFolder().getChildFile ("k.mur").existsAsFile())
        << "the key typed into the dialog did not reach its field; saved: "
        << userPresetFolder().findChildFiles (juce::File::findFiles, false, "*.mur").getLast().getFileName();
}

// The editor's window watches its host's focus moves from a thread of its own, which ends with the
// window: a thread left running would outlive the plug-in's library once the host unloads it.
TEST_F (EmbeddedEditorFocus, TheFocusWatchingThreadEndsWithTheEditor)
{
    ASSERT_TRUE (pumpUntil ([] { return threadsNamed ("X focus watcher") == 1; })) << "no watching thread";

    proxy = nullptr;
    plugin->editorBeingDeleted (editor);
    window = nullptr;

    EXPECT_TRUE (pumpUntil ([] { return threadsNamed ("X focus watcher") == 0; })) << "the thread outlived the editor";
}

#endif
