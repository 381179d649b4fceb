// Keys after a click in the built KOL.vst3's editor, embedded in a host window that keeps its own
// shortcuts: what the editor uses stays with it, every other key reaches the host's window once,
// press and release, as a DAW's Ctrl+S and Space must. Real X input: run under xvfb-run -a.

#include "host/EmbeddedEditorFixture.h"

#if JUCE_LINUX

namespace
{
using namespace kol::test::embedded;
using kol::test::pumpUntil;

// Editor points at 100 %: the info panel's hit area and its SHORTCUTS button; the panel's area.
const juce::Point<int> infoHitArea { 80, 32 }, shortcutsButton { 128, 320 };
const juce::Rectangle<int> infoPanelArea { 8, 72, 240, 288 };

// The plug-in's trace of the keys its window receives, into one file for the whole process (the
// one KOL_KEY_TRACE names already, if any): it starts with the first editor made after this is set.
juce::File keyTraceFile()
{
    static const auto file = []
    {
        if (const auto* named = std::getenv ("KOL_KEY_TRACE"); named != nullptr && *named != '\0')
            return juce::File (named);

        auto f = kol::test::isolatedHome().getChildFile ("key-trace.txt");
        setenv ("KOL_KEY_TRACE", f.getFullPathName().toRawUTF8(), 1);
        return f;
    }();
    return file;
}

struct HostKeys : EmbeddedEditorFocus
{
    void SetUp() override
    {
        keyTraceFile();
        EmbeddedEditorFocus::SetUp();
    }

    // The lines the plug-in traced since the trace's length was `from`.
    static juce::StringArray keyTraceSince (juce::int64 from)
    {
        return juce::StringArray::fromLines (keyTraceFile().loadFileAsString().substring ((int) from));
    }

    // The key codes of the presses other than F12 that the editor's window passed on to the host
    // since `from`, as the trace has them: each is a press the editor did not use (a modifier pressed
    // alone has the code of its X key symbol, 65507 for the left Control).
    static juce::String pressesPassedToTheHostSince (juce::int64 from)
    {
        juce::StringArray passed;
        juce::String unused;

        for (const auto& line : keyTraceSince (from))
        {
            if (line.contains (" not used: "))
            {
                unused = line.fromLastOccurrenceOf ("key ", false, false);
            }
            else if (line.contains (" passed to the host: "))
            {
                // A release is passed on without a press of its own before it.
                if (unused.isNotEmpty() && unused != juce::String (juce::KeyPress::F12Key))
                    passed.add (unused);

                unused.clear();
            }
        }

        return passed.joinIntoString (" ");
    }

    // What the host window has received since the last call once the keys are pressed, released
    // and handled: F12, which the editor does not use, follows them, and the keys are handled in order.
    juce::String hostReceivedThrough (const char* keys)
    {
        const juce::String sentinel ("press:F12 release:F12");
        juce::String received;

        if (! kol::test::pressKey (keys) || ! kol::test::pressKey ("F12"))
            return "(no X input)";

        const auto arrived = pumpUntil ([&]
        {
            received = (received + " " + hostKeys.take()).trim();
            return received.endsWith (sentinel);
        });

        return arrived ? received.dropLastCharacters (sentinel.length()).trim() : received + " (F12 never arrived)";
    }

    // What the host window received before F12 reached it, pressed again and again while the editor
    // keeps the keys (a closing dialog does until its fade has ended).
    juce::String hostReceivedOnceKeysPassAgain()
    {
        juce::String received;
        const auto arrived = [&]
        {
            received = (received + " " + hostKeys.take()).trim();
            return received.contains ("release:F12");
        };

        for (int attempt = 0; attempt < 20 && ! arrived(); ++attempt)
            if (! kol::test::pressKey ("F12") || pumpUntil (arrived, 1000))
                break;

        return arrived() ? received.upToFirstOccurrenceOf ("press:F12", false, false).trim()
                         : received + " (F12 never arrived)";
    }

    ::testing::AssertionResult clickAt (juce::Point<int> editorPoint)
    {
        if (! kol::test::clickAtScreenPoint (onScreen (editorPoint)) || ! kol::test::pumpPostedMessages())
            return ::testing::AssertionFailure() << "no X input: run under xvfb-run -a";

        return ::testing::AssertionSuccess();
    }

    // The info panel opened or closed, once its fade has ended.
    ::testing::AssertionResult toggleInfoPanel()
    {
        const auto before = stillPixels (infoPanelArea);

        if (auto clicked = clickAt (infoHitArea); ! clicked)
            return clicked;

        if (! pumpUntil ([&] { return changedPixels (window->screenPixels(), before, infoPanelArea) > 200; }))
            return ::testing::AssertionFailure() << "the info panel did not open or close";

        stillPixels (infoPanelArea);
        return ::testing::AssertionSuccess();
    }

    // SHORTCUTS in the info panel, which opens and closes around the click.
    ::testing::AssertionResult toggleShortcuts()
    {
        for (auto step : { &HostKeys::toggleInfoPanel, &HostKeys::clickShortcutsButton, &HostKeys::toggleInfoPanel })
            if (auto done = (this->*step)(); ! done)
                return done;

        return clickTakenByTheEditor (background);
    }

    ::testing::AssertionResult clickShortcutsButton() { return clickAt (shortcutsButton); }

    bool extraPanelShows() { return brightnessAt (window->screenPixels(), extraPanelKnob) > 0.8f; }

    // A dialog's backdrop dims the white logo at the top left.
    bool dialogDimsTheLogo()
    {
        const auto pixels = window->screenPixels();
        auto brightest = 0.0f;

        for (int y = 16; y < 56; y += 2)
            for (int x = 16; x < 100; x += 2)
                brightest = std::max (brightest, brightnessAt (pixels, { x, y }));

        return brightest < 0.7f;
    }

    // A new name typed into the save dialog, then Return: saved under it, the dialog closed, and none
    // of the keys reached the host.
    void expectSavedWithNothingForTheHost (const char* name, int presetsBefore, juce::int64 traceFrom)
    {
        ASSERT_TRUE (pumpUntil ([&] { return numberOfUserPresets() > presetsBefore; })) << "Return saved no preset";
        EXPECT_TRUE (userPresetFolder().getChildFile (juce::String (name) + ".mur").existsAsFile())
            << "saved: " << userPresetFolder().findChildFiles (juce::File::findFiles, false, "*.mur").getLast().getFileName();
        ASSERT_TRUE (pumpUntil ([this] { return ! dialogDimsTheLogo(); })) << "the dialog did not close";

        EXPECT_EQ (hostReceivedOnceKeysPassAgain(), "") << "a key typed into the dialog reached the host";
        EXPECT_EQ (pressesPassedToTheHostSince (traceFrom), "") << "presses made while the dialog was open went to the host";
    }
};

TEST_F (HostKeys, KeysTheEditorDoesNotUseReachTheHostWindowOncePressedAndReleased)
{
    ASSERT_TRUE (clickThenHostTakesTheFocus (background));
    ASSERT_TRUE (pumpUntil ([this] { return proxy->focusIsInsideEmbeddedWindow(); }, 5000));

    const struct { const char* keys; const char* received; } cases[] = {
        { "space",  "press:spacebar release:spacebar" },
        { "ctrl+s", "press:ctrl+S release:S" },
        { "ctrl+q", "press:ctrl+Q release:Q" },
        { "q",      "press:Q release:Q" },
        { "F5",     "press:F5 release:F5" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hostReceivedThrough (c.keys), c.received) << c.keys;

    // A modifier pressed alone goes on too (a host tracks them); the host's key log shows none.
    const auto traceFrom = keyTraceFile().getSize();
    EXPECT_EQ (hostReceivedThrough ("Control_L"), "");
    EXPECT_EQ (pressesPassedToTheHostSince (traceFrom), "65507");

    // A key held down repeats; the host hears its release at the end.
    juce::String held;
    ASSERT_TRUE (kol::test::setKeyDown ("F5", true));
    const auto repeated = pumpUntil ([&]
    {
        held = (held + " " + hostKeys.take()).trim();
        auto presses = 0;

        for (const auto& entry : juce::StringArray::fromTokens (held, " ", {}))
            presses += entry == "press:F5" ? 1 : 0;

        return presses >= 3;
    });
    ASSERT_TRUE (kol::test::setKeyDown ("F5", false));
    ASSERT_TRUE (repeated) << "no auto-repeat reached the host: " << held;
    ASSERT_TRUE (pumpUntil ([&] { held = (held + " " + hostKeys.take()).trim(); return held.endsWith ("release:F5"); }))
        << "the host never heard the held key's release: " << held;
    // Presses, each release after one, nothing else.
    const auto entries = juce::StringArray::fromTokens (held, " ", {});
    auto down = false;

    for (const auto& entry : entries)
    {
        ASSERT_TRUE (entry == "press:F5" || (entry == "release:F5" && down)) << held;
        down = entry == "press:F5";
    }
}

TEST_F (HostKeys, TheEditorsShortcutsStayWithItAndGoToTheHostWhenTurnedOff)
{
    ASSERT_TRUE (clickTakenByTheEditor (background));

    // I toggles the extra panel, P the preset browser; nothing of them reaches the host.
    ASSERT_TRUE (kol::test::pressKey ("i"));
    ASSERT_TRUE (pumpUntil ([this] { return extraPanelShows(); })) << "the key I did not open the extra panel";
    ASSERT_TRUE (kol::test::pressKey ("i"));
    ASSERT_TRUE (pumpUntil ([this] { return ! extraPanelShows(); })) << "the key I did not close the extra panel";

    const auto closed = stillPixels (browserArea);
    ASSERT_TRUE (kol::test::pressKey ("p"));
    ASSERT_TRUE (pumpUntil ([&] { return changedPixels (window->screenPixels(), closed, browserArea) > 200; }))
        << "the key P did not open the preset browser";

    // While the browser is open it keeps every key.
    ASSERT_TRUE (kol::test::pressKey ("q"));
    ASSERT_TRUE (kol::test::pressKey ("Escape"));
    ASSERT_TRUE (pumpUntil ([&] { return changedPixels (window->screenPixels(), closed, browserArea) < 10; }))
        << "Escape did not close the preset browser";
    EXPECT_EQ (hostReceivedThrough ("w"), "press:W release:W") << "I, P, Escape or a key typed into the browser reached the host";

    // With shortcuts off the letters are the host's.
    ASSERT_TRUE (toggleShortcuts());
    EXPECT_EQ (hostReceivedThrough ("i"), "press:I release:I");
    EXPECT_FALSE (extraPanelShows());

    ASSERT_TRUE (toggleShortcuts());
    EXPECT_EQ (hostReceivedThrough ("q"), "press:Q release:Q");
    ASSERT_TRUE (kol::test::pressKey ("i"));
    EXPECT_TRUE (pumpUntil ([this] { return extraPanelShows(); })) << "the key I did not work with shortcuts on again";
}

TEST_F (HostKeys, NameTypedIntoTheSaveDialogStaysInItsField)
{
    juce::Image withoutDialog;
    ASSERT_TRUE (openPresetBrowserWithTheFactoryFolderCollapsed (withoutDialog));
    ASSERT_TRUE (clickTakenByTheEditor (savePresetRow()));
    ASSERT_TRUE (saveDialogShows (withoutDialog));

    const auto traceFrom = keyTraceFile().getSize();

    for (const auto* key : { "s", "Shift_L", "space", "Control_L", "k", "Return" })
        ASSERT_TRUE (kol::test::pressKey (key));

    ASSERT_TRUE (pumpUntil ([] { return userPresetFolder().getChildFile ("s k.mur").existsAsFile(); }))
        << "the typed name did not land in the dialog's field";
    ASSERT_TRUE (pumpUntil ([this] { return ! dialogDimsTheLogo(); })) << "the dialog did not close";
    EXPECT_EQ (hostReceivedOnceKeysPassAgain(), "") << "a key typed into the dialog reached the host";
    EXPECT_EQ (pressesPassedToTheHostSince (traceFrom), "") << "a modifier pressed alone in the dialog went to the host";
    EXPECT_EQ (hostReceivedThrough ("q"), "press:Q release:Q");
}

// The editor's message thread is busy when the click on "Save Preset" comes (this thread runs no
// message loop until the keys are pressed): the keys typed right after it wait behind the click,
// and are handled right after it, while the browser that the click closes is still on its way
// out. Each must land once in the name field that the click opened, a modifier pressed alone too,
// and none in the host.
TEST_F (HostKeys, KeysTypedAsTheSaveDialogOpensFromTheBrowserLandInItsFieldOnce)
{
    juce::Image withoutDialog;
    ASSERT_TRUE (openPresetBrowserWithTheFactoryFolderCollapsed (withoutDialog));
    const auto traceFrom = keyTraceFile().getSize();
    const auto presetsBefore = numberOfUserPresets();

    ASSERT_TRUE (kol::test::clickAtScreenPoint (onScreen (savePresetRow())));

    for (const auto* key : { "z", "Control_L", "q" })
        ASSERT_TRUE (kol::test::pressKey (key));

    ASSERT_TRUE (saveDialogShows (withoutDialog));
    ASSERT_TRUE (kol::test::pressKey ("Return"));
    expectSavedWithNothingForTheHost ("zq", presetsBefore, traceFrom);
}

// The host takes the focus while the browser has it (the window keeps the browser as the part to
// give the focus back to), then the click on "Save Preset" gives it back to the window, after the
// dialog took its own focus, and the name is typed as soon as the dialog shows: it must land in
// the dialog's field, not in the browser on its way out, nor in the host once the browser is gone.
TEST_F (HostKeys, KeysTypedIntoTheSaveDialogWhenTheFocusComesBackWithTheClickLandInItsField)
{
    juce::Image withoutDialog;
    ASSERT_TRUE (openPresetBrowserWithTheFactoryFolderCollapsed (withoutDialog));
    const auto traceFrom = keyTraceFile().getSize();
    const auto presetsBefore = numberOfUserPresets();

    ASSERT_TRUE (kol::test::movePointerTo (onScreen (awayFromTheEditor)));
    ASSERT_TRUE (proxy->takeFocus());
    ASSERT_TRUE (pumpUntil ([this] { return proxy->hasFocus(); }));
    ASSERT_TRUE (kol::test::pumpPostedMessages());

    ASSERT_TRUE (kol::test::clickAtScreenPoint (onScreen (savePresetRow())));
    ASSERT_TRUE (saveDialogShows (withoutDialog));
    ASSERT_TRUE (pumpUntil ([this] { return proxy->focusIsInsideEmbeddedWindow(); })) << "the focus stayed on the host's proxy";

    // A name of its own: the tests of one process share the preset folder.
    for (const auto* key : { "z", "w", "Return" })
        ASSERT_TRUE (kol::test::pressKey (key));

    expectSavedWithNothingForTheHost ("zw", presetsBefore, traceFrom);
}

// The name of a preset that exists, then Return, and a second Return: right behind the first, so
// that it is handled as the overwrite question replaces the name dialog, whose fade has just begun,
// before any timer or paint ran; or once the question shows, with the message thread blocked
// between the two. Either way that Return answers the question once: the preset is rewritten, no
// dialog stays open, and no key reaches the host.
struct OverwriteQuestionKeys : HostKeys, ::testing::WithParamInterface<bool>
{
    void SetUp() override
    {
        ASSERT_TRUE (userPresetFolder().createDirectory());
        ASSERT_TRUE (userPresetFolder().getChildFile ("k.mur").replaceWithText ("saved before"));
        HostKeys::SetUp();
    }
};

TEST_P (OverwriteQuestionKeys, ReturnAsTheQuestionReplacesTheNameDialogAnswersIt)
{
    const auto waitForTheQuestion = GetParam();
    const auto presets = numberOfUserPresets();
    const auto file = userPresetFolder().getChildFile ("k.mur");

    juce::Image withoutDialog;
    ASSERT_TRUE (openPresetBrowserWithTheFactoryFolderCollapsed (withoutDialog));
    ASSERT_TRUE (clickTakenByTheEditor (savePresetRow()));
    ASSERT_TRUE (saveDialogShows (withoutDialog));
    const auto nameDialog = stillPixels (dialogArea);
    const auto traceFrom = keyTraceFile().getSize();

    for (const auto* key : { "ctrl+a", "k", "Return" })
        ASSERT_TRUE (kol::test::pressKey (key));

    if (waitForTheQuestion)
    {
        ASSERT_TRUE (pumpUntil ([&] { return changedPixels (window->screenPixels(), nameDialog, dialogArea) > 40; }))
            << "no overwrite question";

        // Busy for a while just as the question shows: the key waits until the thread is free.
        juce::MessageManager::callAsync ([] { juce::Thread::sleep (300); });
    }

    ASSERT_TRUE (kol::test::pressKey ("Return"));
    ASSERT_TRUE (pumpUntil ([&] { return file.loadFileAsString() != "saved before"; })) << "the preset was not rewritten";
    ASSERT_TRUE (pumpUntil ([this] { return ! dialogDimsTheLogo(); })) << "a dialog stayed open";
    EXPECT_EQ (numberOfUserPresets(), presets);
    EXPECT_EQ (hostReceivedOnceKeysPassAgain(), "") << "a key pressed in the dialogs reached the host";
    EXPECT_EQ (pressesPassedToTheHostSince (traceFrom), "") << "presses made while a dialog was open went to the host";
}

INSTANTIATE_TEST_SUITE_P (HostKeys, OverwriteQuestionKeys, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "OnceItShows" : "RightBehindTheFirst"; });

// A host that passes keys on to the plug-in's window itself must not get them back.
TEST_F (HostKeys, KeysTheHostSentInAreNotSentBack)
{
    ASSERT_TRUE (clickTakenByTheEditor (background));
    auto* editorWindow = kol::test::focusedNativeWindow();
    ASSERT_NE (editorWindow, nullptr);

    ASSERT_TRUE (kol::test::sendKeyToWindow (editorWindow, "q"));
    ASSERT_TRUE (kol::test::sendKeyToWindow (editorWindow, "i"));
    EXPECT_TRUE (pumpUntil ([this] { return extraPanelShows(); })) << "the editor did not take the keys sent to it";
    EXPECT_EQ (hostReceivedThrough ("w"), "press:W release:W");
}
} // namespace

#endif
