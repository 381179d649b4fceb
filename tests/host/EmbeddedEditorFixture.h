#pragma once

// The built KOL.vst3's editor embedded in a host window that, like a GTK host under a window
// manager, moves the X keyboard focus to a focus proxy beside the editor right after a click in the
// editor; real X input on the X display (run under xvfb-run -a). The host window logs the keys it
// receives, as a DAW's shortcuts see them.

#include "HostedPlugin.h"
#include "KeyLog.h"

#if JUCE_LINUX

#include "support/TestEnvironment.h"
#include "support/X11TestSupport.h"
#include "ui/EditorWindowHarness.h"

#include <gtest/gtest.h>

namespace kol::test::embedded
{
using kol::test::FocusProxyWindow;
using kol::test::pumpUntil;
using kol::test::ui::EditorWindow;

// Editor points at 100 %: the floor left of the pedal (no control), the preset display, a filter
// knob of the extra panel (white once the panel shows) and a point right of the editor; the top of
// the open preset browser and the area of a dialog.
inline const juce::Point<int> background { 24, 500 }, presetDisplay { 256, 32 }, extraPanelKnob { 304, 304 },
                       awayFromTheEditor { 700, 264 };
inline const juce::Rectangle<int> browserArea { 60, 60, 394, 140 }, dialogArea { 40, 120, 432, 300 };

// The middle of a row of the open preset browser; the first is its Factory folder's.
inline juce::Point<int> browserRow (int index)
{
    return { 256, 73 + 28 * index };
}

inline float brightnessAt (const juce::Image& image, juce::Point<int> p)
{
    return image.isValid() ? image.getPixelAt (p.x, p.y).getBrightness() : -1.0f;
}

inline int changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int changed = 0;

    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            if (std::abs (a.getPixelAt (x, y).getBrightness() - b.getPixelAt (x, y).getBrightness()) > 0.06f)
                ++changed;

    return changed;
}

// The host window's content: the plug-in's editor, inside a component that keeps the keyboard focus
// as a DAW's window does.
struct HostFrame : juce::Component
{
    explicit HostFrame (juce::AudioProcessorEditor* editorToHold)
        : editor (editorToHold)
    {
        setWantsKeyboardFocus (true);
        addAndMakeVisible (*editor);
        kol::host::leaveKeyboardFocusToTheHost (*editor);
        setSize (editor->getWidth(), editor->getHeight());
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

struct EmbeddedEditorFocus : ::testing::Test
{
    void SetUp() override
    {
        juce::String error;
        plugin = kol::host::loadVst3 (kol::host::defaultBundle(), 48000.0, 512, 2, error);
        ASSERT_NE (plugin, nullptr) << error;

        auto frame = std::make_unique<HostFrame> (plugin->createEditorIfNeeded());
        editor = frame->editor.get();
        window = std::make_unique<EditorWindow> (std::move (frame));
        ASSERT_NE (window->peer(), nullptr);
        ASSERT_TRUE (pumpUntil ([this] { return brightnessAt (window->screenPixels(), { 256, 440 }) > 0.15f; }));

        proxy = std::make_unique<FocusProxyWindow> (window->peer()->getNativeHandle());
        window->component().addKeyListener (&hostKeys);
    }

    void TearDown() override
    {
        proxy = nullptr;

        if (window != nullptr)
        {
            window->component().removeKeyListener (&hostKeys);
            plugin->editorBeingDeleted (editor);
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

    // Opens the preset browser as above and collapses its Factory folder with a click that the host
    // answers too, so that its foot rows show; `withoutDialog`: the window then.
    ::testing::AssertionResult openPresetBrowserWithTheFactoryFolderCollapsed (juce::Image& withoutDialog)
    {
        juce::Image closed;

        if (auto opened = openPresetBrowserThroughTheHost (closed); ! opened)
            return opened;

        const auto expanded = stillPixels (browserArea);

        if (auto clicked = clickThenHostTakesTheFocus (browserRow (0)); ! clicked)
            return clicked;

        if (! pumpUntil ([&] { return changedPixels (window->screenPixels(), expanded, browserArea) > 200; }))
            return ::testing::AssertionFailure() << "the Factory folder did not collapse";

        if (! pumpUntil ([this] { return proxy->focusIsInsideEmbeddedWindow(); }))
            return ::testing::AssertionFailure() << "the focus stayed on the host's proxy";

        withoutDialog = stillPixels (dialogArea);
        return ::testing::AssertionSuccess();
    }

    // Waits for the dialog that a click on the browser's "Save Preset" row opens.
    ::testing::AssertionResult saveDialogShows (const juce::Image& withoutDialog)
    {
        if (! pumpUntil ([&] { return changedPixels (window->screenPixels(), withoutDialog, dialogArea) > 200; }))
            return ::testing::AssertionFailure() << "the \"Save Preset\" row opened no dialog";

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
    juce::AudioProcessorEditor* editor = nullptr; // inside the window
    std::unique_ptr<FocusProxyWindow> proxy;
    kol::host::KeyLog hostKeys; // what the host window receives
};

inline juce::File userPresetFolder()
{
    return kol::test::userAppDataFolder().getChildFile ("orlenk/KOL/Presets/User");
}

inline int numberOfUserPresets()
{
    return userPresetFolder().getNumberOfChildFiles (juce::File::findFiles, "*.mur");
}

// The browser's "Save Preset" row, its Factory folder collapsed: under the Factory folder's row,
// the User folder's row and its presets (when there are any) and a separator.
inline juce::Point<int> savePresetRow()
{
    const auto users = numberOfUserPresets();
    return browserRow (1 + (users > 0 ? 1 + users : 0) + 1);
}

// The threads of this process with this name.
inline int threadsNamed (const juce::String& name)
{
    int count = 0;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == name)
            ++count;

    return count;
}
} // namespace kol::test::embedded

#endif
