// Keys and keyboard focus while something is open over the editor, with real key events on a real
// window: the open dialog, call-out or menu takes the keys, keeps its focus through every restack,
// fade and host update, and stays on top; the editor's shortcuts wait until it has closed.

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"
#include "ui/KolEditorRig.h"
#include "ui/UiTestSupport.h"
#include "ui/WindowTestSupport.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/PresetNameDialog.h"
#include "ui/rescale/RescaleEditor.h"
#include "ui/rescale/SurfaceParts.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
using kol::test::ui::EditorWindow;

using kol::test::pumpUntil;

struct KeyRig : kol::test::ui::KolEditorRig
{
    KeyRig() { editor().grabKeyboardFocus(); }

    murRescale::Surface& surface() { return dynamic_cast<murRescale::Editor&> (window->component()).getSurface(); }

    bool press (const juce::KeyPress& key) { return window->key (key); }
    bool press (char c) { return press (juce::KeyPress (c, {}, (juce::juce_wchar) c)); }

    void type (const juce::String& text)
    {
        for (auto c : text)
            press (juce::KeyPress ((int) c, {}, c));
    }

    // Bypass moved by the host's automation; returns once the editor has followed it.
    void automateBypass (bool on)
    {
        auto& bypass = parameter (kol::params::bypassOn);
        bypass.setValue (on ? 1.0f : 0.0f);
        bypass.sendValueChangedMessageToListeners (on ? 1.0f : 0.0f);
        ASSERT_TRUE (pumpUntil ([&] { return editor().ledImage.isVisible() == ! on; }));
    }

    juce::Component* topChild() { return editor().getChildComponent (editor().getNumChildComponents() - 1); }

    MurDialog::PresetNameContent* nameDialog()
    {
        auto* host = dynamic_cast<MurDialog::EmbeddedDialogHost*> (editor().getTopOverlay());
        return host != nullptr ? dynamic_cast<MurDialog::PresetNameContent*> (host->getContent()) : nullptr;
    }

    juce::String slotName (int slot)
    {
        juce::String a, b;
        processor.getSlotPresetNames (a, b);
        return slot == 0 ? a : b;
    }
};
} // namespace

TEST (EditorKeyRouting, EveryLetterReachesTheNameFieldThroughRestacksAndAReplacedDialog)
{
    struct Case
    {
        const char* name;
        std::function<void (KeyRig&)> openNameDialog;
        std::function<void (KeyRig&, int step)> disturb; // between the letters
    };

    const Case cases[] {
        { "the host automates bypass",
          [] (KeyRig& rig) { rig.editor().getPresetBar().promptSavePreset(); },
          [] (KeyRig& rig, int step) { rig.automateBypass (step == 0); } },
        { "a name dialog replaces a confirm dialog",
          [] (KeyRig& rig)
          {
              auto& e = rig.editor();
              MurDialog::showConfirm (&e, "Replace", "Shown first.", "OK", "CANCEL", [&e] (int)
                                      { MurDialog::showPresetName (&e, "Save Preset", "Enter a name for the new preset", "My Preset", nullptr); });
              ASSERT_TRUE (pumpUntil ([&] { return e.getTopOverlay() != nullptr && e.getTopOverlay()->hasKeyboardFocus (true); }));
              rig.press (juce::KeyPress (juce::KeyPress::returnKey));
          },
          [] (KeyRig& rig, int step)
          {
              // First the confirm dialog's fade ends and it is removed, then the host moves bypass.
              if (step == 0)
                  ASSERT_TRUE (pumpUntil ([&] { return rig.editor().getOverlayCount() == 1; }));
              else
                  rig.automateBypass (true);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KeyRig rig;
        c.openNameDialog (rig);
        ASSERT_TRUE (pumpUntil ([&] { return rig.nameDialog() != nullptr && rig.nameDialog()->textEditor.hasKeyboardFocus (false); }));
        auto& field = rig.nameDialog()->textEditor;
        juce::Component::SafePointer<juce::Component> dialog (rig.editor().getTopOverlay());

        // Typing starts once the dialog has faded in.
        ASSERT_TRUE (pumpUntil ([&] { return dynamic_cast<MurDialog::EmbeddedDialogHost&> (*dialog).getHolder()->getAlpha() == 1.0f; }));

        rig.type ("ab");
        c.disturb (rig, 0);
        rig.type ("cd");
        c.disturb (rig, 1);
        rig.type ("ef");

        EXPECT_EQ (field.getText(), "abcdef");
        EXPECT_TRUE (field.hasKeyboardFocus (false));

        // Escape in the field stays there: the dialog is still open once every posted result has run.
        rig.press (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (kol::test::pumpPostedMessages());
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (rig.editor().getTopOverlay(), dialog.getComponent());
        EXPECT_FALSE (dynamic_cast<MurDialog::EmbeddedDialogHost&> (*dialog).isClosing());
        rig.type ("g");
        EXPECT_EQ (field.getText(), "abcdefg");
    }
}

TEST (EditorKeyRouting, TabCyclesInsideAnOpenDialogAndItsKeysStillAnswerIt)
{
    KeyRig rig;
    auto& e = rig.editor();
    int result = -1;
    MurDialog::showConfirm (&e, "Question", "Tab stays in here.", "OK", "CANCEL", [&result] (int r) { result = r; });
    ASSERT_TRUE (pumpUntil ([&] { return e.getTopOverlay() != nullptr && e.getTopOverlay()->hasKeyboardFocus (true); }));
    auto* dialog = dynamic_cast<MurDialog::EmbeddedDialogHost*> (e.getTopOverlay());
    ASSERT_NE (dialog, nullptr);
    auto* confirm = dynamic_cast<MurDialog::ConfirmContent*> (dialog->getContent());
    ASSERT_NE (confirm, nullptr);

    for (const auto shift : { false, true })
    {
        std::set<juce::Component*> visited;

        for (int i = 0; i < 20; ++i)
        {
            EXPECT_TRUE (rig.press (juce::KeyPress (juce::KeyPress::tabKey, shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), 0)));
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            ASSERT_TRUE (dialog->isParentOf (focused)) << (shift ? "Shift+Tab " : "Tab ") << i + 1 << " left the dialog";
            visited.insert (focused);
        }

        EXPECT_EQ (visited.count (&confirm->okButton), 1u);
        EXPECT_EQ (visited.count (&confirm->cancelButton), 1u);
    }

    // With the focus put behind the backdrop by other means, the dialog takes it and the key back.
    e.presetDisplay.grabKeyboardFocus();
    rig.press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return result != -1; }));
    EXPECT_EQ (result, 1);
}

TEST (EditorKeyRouting, WhatIsOpenTakesTheKeysAndStaysOnTopThroughHostUpdates)
{
    struct Popup
    {
        const char* name;
        std::function<void (KeyRig&)> open;
        std::function<juce::Component* (KeyRig&)> box; // null once closed
    };

    const Popup popups[] {
        { "the interface-size menu",
          [] (KeyRig& rig)
          {
              // The surface opens its menu once the host shows the window at the size it asked for.
              ASSERT_TRUE (pumpUntil ([&] { return rig.surface().getPendingPercent() == 0; }));
              rig.window->click (rig.surface().getResizeButton());
          },
          [] (KeyRig& rig) -> juce::Component* { return rig.surface().getMenuState() == murRescale::Surface::menuOpen ? rig.surface().getMenuBox() : nullptr; } },
        { "the preset browser",
          [] (KeyRig& rig) { rig.window->click (rig.editor().presetDisplay); },
          [] (KeyRig& rig) -> juce::Component* { return rig.editor().presetCallout.getComponent(); } },
        { "the compare-slot menu",
          [] (KeyRig& rig)
          {
              auto& button = rig.editor().slotAButton;
              const auto p = rig.window->toWindow (button, button.getLocalBounds().getCentre());
              rig.window->mouseMove (p);
              rig.window->mouseDown (p, kol::test::ui::rightButton);
              rig.window->mouseUp (p);
          },
          [] (KeyRig& rig) -> juce::Component* { return rig.editor().slotMenuCallout.getComponent(); } },
    };

    const juce::KeyPress keys[] {
        { 'b', {}, 'b' }, { 'i', {}, 'i' }, { 'p', {}, 'p' }, { 'a', {}, 'a' }, { 'c', {}, 'c' },
        { juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0 },
        { juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0 },
        { juce::KeyPress::rightKey, {}, 0 }, { juce::KeyPress::leftKey, {}, 0 },
        { juce::KeyPress::upKey, {}, 0 }, { juce::KeyPress::downKey, {}, 0 },
    };

    for (const auto& popup : popups)
    {
        SCOPED_TRACE (popup.name);
        KeyRig rig;
        auto& e = rig.editor();
        popup.open (rig);
        ASSERT_TRUE (pumpUntil ([&] { auto* box = popup.box (rig); return box != nullptr && box->isShowing() && box->getAlpha() == 1.0f; }));
        auto* box = popup.box (rig);
        const auto browserOpen = e.presetCallout.getComponent() != nullptr;
        const auto slotMenuOpen = e.slotMenuCallout.getComponent() != nullptr;

        for (const auto& key : keys)
        {
            if (browserOpen && key.getTextCharacter() == 'p')
                continue; // P closes the browser itself: below

            SCOPED_TRACE (key.getTextDescription());
            rig.press (key);

            EXPECT_LT (rig.value (kol::params::bypassOn), 0.5f);
            EXPECT_FALSE (e.extraPanel.isVisible());
            EXPECT_EQ (e.presetCallout.getComponent() != nullptr, browserOpen);
            EXPECT_EQ (e.slotMenuCallout.getComponent() != nullptr, slotMenuOpen);
            EXPECT_TRUE (rig.processor.isSlotAActive());
            EXPECT_FALSE (e.buttonFlashOverlay.isVisible()) << "no slot was copied";
            EXPECT_EQ (rig.slotName (0), "Factory/Default");
            ASSERT_EQ (popup.box (rig), box);
            EXPECT_EQ (rig.topChild(), box);
        }

        // The host switches bypass on: the dim comes up behind what is open, whose panel stays lit.
        auto* panel = box->getChildComponent (0);
        const auto area = rig.window->component().getLocalArea (panel, panel->getLocalBounds().reduced (12));
        const auto before = rig.window->snapshot().getClippedImage (area);
        rig.automateBypass (true);
        ASSERT_TRUE (pumpUntil ([&] { return rig.window->snapshot().getPixelAt (256, 470).getBrightness() < 0.3f; })); // the dim's fade-in
        EXPECT_EQ (rig.topChild(), box);
        EXPECT_TRUE (box->isShowing());
        const auto after = rig.window->snapshot();
        EXPECT_LT (after.getPixelAt (256, 470).getBrightness(), 0.3f) << "the pedal area is dimmed";

        // A panel under the dim would keep under a third of its brightness; a translucent one over it
        // shows a little of the dim through.
        for (int y = 0; y < before.getHeight(); y += 4)
            for (int x = 0; x < before.getWidth(); x += 4)
                ASSERT_GE (after.getPixelAt (area.getX() + x, area.getY() + y).getBrightness(), before.getPixelAt (x, y).getBrightness() * 0.6f)
                    << "at " << x << ", " << y;

        if (popup.box (rig) == rig.surface().getMenuBox())
            rig.window->saveScreenshot ("editor-size-menu-over-bypass");

        // Escape closes it; then the editor's keys work again.
        rig.press (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (pumpUntil ([&] { return popup.box (rig) == nullptr && juce::Component::getNumCurrentlyModalComponents() == 0; }));
        rig.press ('b');
        EXPECT_LT (rig.value (kol::params::bypassOn), 0.5f) << "B toggled bypass off again";

        // P, which opens the browser, also closes it when nothing else is open.
        if (browserOpen)
        {
            popup.open (rig);
            ASSERT_TRUE (pumpUntil ([&] { auto* b = popup.box (rig); return b != nullptr && b->isShowing() && b->getAlpha() == 1.0f; }));
            rig.press ('p');
            ASSERT_TRUE (pumpUntil ([&] { return popup.box (rig) == nullptr && juce::Component::getNumCurrentlyModalComponents() == 0; }));
        }
    }
}
