// The editor over a session: the info panel and its outside-click close, the keys and when they
// are ignored, meters with and without audio, preset stepping and a host restore that switches
// the compare slot while the editor is open or hidden.

#include "editor/EditorCommands.h"
#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"
#include "ui/rescale/RescaleEditor.h"
#include "state/PresetManager.h"
#include "ui/shortcuts/ShortcutPreference.h"
#include "ui/KolEditorRig.h"

#include <gtest/gtest.h>

namespace
{
using kol::test::ui::EditorWindow;
using kol::test::pumpPostedMessages;
using kol::test::pumpUntil;

using kol::test::ui::shownWhole;

// Counts the processor's change messages as the editor gets them.
struct ChangeMessageCounter : juce::ChangeListener
{
    // Registers on construction and unregisters in the destructor; it holds a reference, so it
    // must not outlive the broadcaster it watches.
    explicit ChangeMessageCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeMessageCounter() override { broadcaster.removeChangeListener (this); }
    // The count rises once per delivered callback, and a ChangeBroadcaster may merge several
    // changes into one message, so tests only rely on it being above zero.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};

struct SessionRig : kol::test::ui::KolEditorRig
{
    // Gives the editor focus first so key presses sent through the window reach its key handling.
    SessionRig() { editor().grabKeyboardFocus(); }

    // The character doubles as the key code so that letter keys look like real typed keys.
    bool key (juce::juce_wchar c, juce::ModifierKeys mods = {}) { return window->key (juce::KeyPress (c, mods, c)); }
    // Arrows are always sent with Shift, the only form that maps to the preset-stepping commands;
    // the text character is 0.
    bool arrow (int keyCode) { return window->key (juce::KeyPress (keyCode, juce::ModifierKeys::shiftModifier, 0)); }

    // Feeds stereo blocks of 512 samples of a sine through processBlock and pumps the message loop
    // after each block so the meters' timers can pick up the levels.
    void runAudio (float amplitude, int blocks)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, amplitude * std::sin ((float) (b * 512 + i) * 0.05f));

            processor.processBlock (buffer, midi);
            EditorWindow::pump (10);
        }
    }

};

// A state with slot B active and named, saved from another instance.
juce::MemoryBlock stateWithSlotBActive (const juce::String& nameOfB)
{
    // The state is built in a separate processor so it arrives from outside the rig, as a host
    // restore would; slot index 1 is slot B.
    KolAudioProcessor other;
    other.prepareToPlay (48000.0, 512);
    other.switchToSlotB();
    other.setSlotPresetName (1, nameOfB);
    juce::MemoryBlock state;
    other.getStateInformation (state);
    return state;
}
} // namespace

TEST (EditorSession, InfoPanelOpensByHitAreaAndClosesOnAPressOutsideIt)
{
    SessionRig rig;
    auto& e = rig.editor();

    // Opening animates, so the test waits until the panel is shown whole rather than just visible.
    rig.window->click (e.infoPanelHitArea);
    ASSERT_TRUE (pumpUntil ([&e] { return shownWhole (e.infoPanel); }));
    ASSERT_TRUE (e.infoPanel.isVisible());

    // A press inside the panel keeps it open.
    rig.window->click (e.infoPanel, { 20, 20 });
    EXPECT_TRUE (e.infoPanel.isVisible());

    // While an overlay is open a press outside keeps it open too.
    e.pushOverlay (std::make_unique<juce::Component>());
    rig.window->click (e, { 400, 480 });
    EXPECT_TRUE (e.infoPanel.isVisible());
    // The overlay is removed again so the next press outside reaches the panel's close handling.
    e.dismissOverlay (e.getTopOverlay());

    // A press on the pedal closes it (posted, then faded).
    rig.window->click (e, { 400, 480 });
    ASSERT_TRUE (pumpUntil ([&e] { return ! e.infoPanel.isVisible(); }));
    EXPECT_FALSE (e.infoPanel.isVisible());
    // Visibility drops before the fade ends; 16 ticks of about 16 ms take it past the 200 ms fade,
    // so the next toggle starts from a closed panel.
    ASSERT_TRUE (kol::test::pumpTimerTicks (16)) << "past its 200 ms fade-out";

    // The hit area toggles it both ways.
    rig.window->click (e.infoPanelHitArea);
    ASSERT_TRUE (pumpUntil ([&e] { return shownWhole (e.infoPanel); }));
    EXPECT_TRUE (e.infoPanel.isVisible());
    rig.window->click (e.infoPanelHitArea);
    ASSERT_TRUE (pumpUntil ([&e] { return ! e.infoPanel.isVisible(); }));
    EXPECT_FALSE (e.infoPanel.isVisible());

    // Reopened while it still fades out (and closed while it still fades in), it ends up whole.
    e.toggleInfoPanel();
    ASSERT_TRUE (pumpUntil ([&e] { return shownWhole (e.infoPanel); }));
    e.toggleInfoPanel();
    // The close starts a fade-out and this toggle reopens mid-fade; the panel must come back to
    // full alpha rather than stay partly faded.
    e.toggleInfoPanel();
    ASSERT_TRUE (pumpUntil ([&e] { return shownWhole (e.infoPanel); })) << "alpha " << e.infoPanel.getAlpha();
    e.toggleInfoPanel();
    // Two ticks leave the fade partway done, so the reopen that follows starts from a partial
    // alpha.
    ASSERT_TRUE (kol::test::pumpTimerTicks (2));
    e.toggleInfoPanel();
    ASSERT_TRUE (pumpUntil ([&e] { return shownWhole (e.infoPanel); })) << "alpha " << e.infoPanel.getAlpha();
}

TEST (EditorSession, ShortcutsButtonTurnsTheKeysOffAndOn)
{
    SessionRig rig;
    auto& e = rig.editor();
    auto& word = rig.processor.getUiShortcutsWord();
    // Bit 0 of the processor's shared UI shortcuts word is the keys-enabled flag, and it starts
    // set.
    ASSERT_TRUE ((word.load() & 1u) != 0);
    EXPECT_TRUE (e.shortcutsButton.getToggleState());

    rig.window->click (e.infoPanelHitArea);
    ASSERT_TRUE (pumpUntil ([&e] { return shownWhole (e.infoPanel); }));
    // The button lives in the info panel, which is why the panel is opened first; the click clears
    // bit 0 and writes the choice to the KOL preference file as 0 or 1 followed by a newline.
    rig.window->click (e.shortcutsButton);
    EXPECT_EQ (word.load() & 1u, 0u);
    EXPECT_FALSE (e.shortcutsButton.getToggleState());
    const auto flagFile = murUiShortcuts::getPreferenceFile ("KOL");
    EXPECT_EQ (flagFile.loadFileAsString(), "0\n");

    // Shortcuts off: the key goes on to other listeners and nothing changes.
    e.grabKeyboardFocus();
    // With keys off, the key handler returns false so the key passes on, and bypass stays off.
    EXPECT_FALSE (rig.key ('b'));
    EXPECT_LT (rig.processor.getParameterTree().getParameter ("bypassOn")->getValue(), 0.5f);

    rig.window->click (e.shortcutsButton);
    EXPECT_EQ (word.load() & 1u, 1u);
    EXPECT_EQ (flagFile.loadFileAsString(), "1\n");
    e.grabKeyboardFocus();
    // Upper-case B maps to the same bypass command as b.
    EXPECT_TRUE (rig.key ('B'));
    EXPECT_GT (rig.processor.getParameterTree().getParameter ("bypassOn")->getValue(), 0.5f);
}

TEST (EditorSession, KeysMapToCommandsAndTextFieldsKeepTheirKeys)
{
    struct Case
    {
        juce::KeyPress key;
        int command;
    };

    using kol::editor::commandForKey;
    const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
    // Letters map to the same command with or without Shift or capitals, arrows map only with
    // Shift, and an unmapped key gives command 0.
    const Case cases[] {
        { juce::KeyPress ('i', {}, 'i'), kol::editor::commandToggleExtraPanel },
        { juce::KeyPress ('I', shift, 'I'), kol::editor::commandToggleExtraPanel },
        { juce::KeyPress ('a', {}, 'a'), kol::editor::commandSwitchSlot },
        { juce::KeyPress ('B', {}, 'B'), kol::editor::commandToggleBypass },
        { juce::KeyPress ('c', {}, 'c'), kol::editor::commandCopySlotToOther },
        { juce::KeyPress ('p', {}, 'p'), kol::editor::commandTogglePresetMenu },
        { juce::KeyPress (juce::KeyPress::rightKey, shift, 0), kol::editor::commandNextPreset },
        { juce::KeyPress (juce::KeyPress::leftKey, shift, 0), kol::editor::commandPreviousPreset },
        { juce::KeyPress (juce::KeyPress::rightKey, {}, 0), 0 },
        { juce::KeyPress ('x', {}, 'x'), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (commandForKey (c.key), c.command) << c.key.getTextDescription();

    SessionRig rig;
    auto& e = rig.editor();
    juce::TextEditor field;
    e.addAndMakeVisible (field);
    field.setBounds (0, 500, 100, 20);
    // With a text field focused, the b keystroke goes into the field and never reaches the bypass
    // shortcut.
    field.grabKeyboardFocus();
    rig.window->key (juce::KeyPress ('b', {}, 'b'));
    EXPECT_LT (rig.processor.getParameterTree().getParameter ("bypassOn")->getValue(), 0.5f);
    EXPECT_EQ (field.getText(), "b");
    // The field is a local, so it is detached before it is destroyed while the editor still
    // exists.
    e.removeChildComponent (&field);
}

TEST (EditorSession, SlotKeysSwitchAndCopyTheCompareSlots)
{
    SessionRig rig;
    auto& e = rig.editor();

    // The a key switches slots rather than selecting slot A, so from A it moves to B, slot index
    // 1.
    EXPECT_TRUE (rig.key ('a'));
    EXPECT_FALSE (rig.processor.isSlotAActive());
    EXPECT_TRUE (e.slotBButton.isSelected());
    EXPECT_FALSE (e.slotAButton.isSelected());
    EXPECT_EQ (e.getActiveSlot(), 1);

    rig.window->click (e.slotAButton);
    EXPECT_TRUE (rig.processor.isSlotAActive());
    EXPECT_TRUE (e.slotAButton.isSelected());

    // C copies A into B: after the switch B holds A's drive.
    rig.processor.getParameterTree().getParameter ("kolDriveDb")->setValueNotifyingHost (0.25f);
    EXPECT_TRUE (rig.key ('c'));
    // Switching to B brings in B's stored values, so reading 0.25 here shows the copy took A's
    // live drive value.
    rig.window->click (e.slotBButton);
    EXPECT_NEAR (rig.processor.getParameterTree().getParameter ("kolDriveDb")->getValue(), 0.25f, 1.0e-3f);
}

TEST (EditorSession, ShiftArrowsStepThroughThePresetsWithWrapAround)
{
    SessionRig rig;
    auto& e = rig.editor();
    const auto presets = rig.processor.getPresetManager()->listPresets();
    ASSERT_GT (presets.size(), 2);
    // start is -1 when the slot's name is not in the list; jmax(0, start) then treats it as the
    // first preset.
    const auto start = presets.indexOf (e.getSlotPresetName (0), true);

    EXPECT_TRUE (rig.arrow (juce::KeyPress::rightKey));
    // The modulo wraps past the last preset back to index 0.
    const auto next = presets[(juce::jmax (0, start) + 1) % presets.size()];
    EXPECT_EQ (e.getSlotPresetName (0), next);
    // The display shows only the part after the last slash.
    EXPECT_TRUE (e.presetDisplay.getButtonText().contains (next.fromLastOccurrenceOf ("/", false, false)));

    juce::String nameA, nameB;
    rig.processor.getSlotPresetNames (nameA, nameB);
    EXPECT_EQ (nameA, next);
    // A preset reached by stepping leaves the slot clean, not dirty.
    EXPECT_FALSE (rig.processor.isSlotDirty (0));

    // Back twice from the second entry wraps to the last one.
    EXPECT_TRUE (rig.arrow (juce::KeyPress::leftKey));
    rig.processor.getSlotPresetNames (nameA, nameB);
    EXPECT_EQ (nameA, presets[juce::jmax (0, start)]);

    // Steps back until the first preset is current, so the next left arrow has to wrap.
    while (e.getSlotPresetName (0) != presets[0])
        rig.arrow (juce::KeyPress::leftKey);

    rig.arrow (juce::KeyPress::leftKey);
    EXPECT_EQ (e.getSlotPresetName (0), presets[presets.size() - 1]);
}

TEST (EditorSession, APresetThatFailsToLoadIsReportedInADialogAndChangesNothing)
{
    SessionRig rig;
    auto& e = rig.editor();
    const auto display = e.presetDisplay.getButtonText();

    // A failed load returns false and opens a dialog overlay; the slot keeps Factory/Default and
    // the display keeps its text.
    EXPECT_FALSE (e.loadPreset ("User/No Such Preset"));
    ASSERT_TRUE (pumpUntil ([&e] { return kol::test::ui::dialogFadedIn (e); }));
    EXPECT_EQ (e.getOverlayCount(), 1);
    EXPECT_EQ (e.presetDisplay.getButtonText(), display);
    EXPECT_EQ (e.getSlotPresetName (0), "Factory/Default");
    EditorWindow::savePng (rig.window->snapshot(), "editor-preset-not-loaded");

    // Return confirms the single OK button; the dialog fades out and leaves the stack.
    rig.window->key (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&e] { return e.getOverlayCount() == 0; }));
    EXPECT_EQ (e.getOverlayCount(), 0);
}

TEST (EditorSession, PresetNamesInScriptsTheEmbeddedFontsLackAreDrawnNotBoxed)
{
    SessionRig rig;
    auto& e = rig.editor();
    const auto hebrew = juce::String (juce::CharPointer_UTF8 ("User/\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"));
    // A reference name of four copies of one code point, compared pixel by pixel with the drawn
    // name in the preset display.
    const auto boxes = juce::String ("User/") + juce::String::repeatedString (juce::String::charToString (0x10fffd), 4);

    const auto displayImage = [&] (const juce::String& name)
    {
        rig.processor.setSlotPresetName (0, name);
        // Marking the state changed makes the editor pick up the new name; the wait ends once the
        // display contains the part after the first slash.
        rig.processor.markSlotStateChanged();
        EXPECT_TRUE (pumpUntil ([&] { return e.presetDisplay.getButtonText().contains (name.fromFirstOccurrenceOf ("/", false, false)); }));
        // Only the preset display's area of the window snapshot is kept for the comparison.
        return rig.window->snapshot().getClippedImage (e.presetDisplay.getBounds());
    };

    const auto drawn = displayImage (hebrew);
    const auto boxed = displayImage (boxes);
    // Confirms the reference name reached the display, so a low difference count would mean the
    // first name had also been drawn as boxes.
    EXPECT_TRUE (e.presetDisplay.getButtonText().contains (juce::String::charToString (0x10fffd)));

    auto differing = 0;

    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
            differing += drawn.getPixelAt (x, y) != boxed.getPixelAt (x, y) ? 1 : 0;

    // More than 50 differing pixels is taken as the two names being drawn with different glyphs.
    EXPECT_GT (differing, 50) << "the Hebrew name was drawn as boxes";
}

TEST (EditorSession, MetersMoveWithAudioAndFallAfter)
{
    SessionRig rig;
    auto& e = rig.editor();
    EXPECT_LT (e.inputMeter.getShownLevel(), 0.01f);

    // 30 blocks at amplitude 0.8 give both meters time to climb past 0.3.
    rig.runAudio (0.8f, 30);
    ASSERT_TRUE (pumpUntil ([&e] { return e.inputMeter.getShownLevel() > 0.3f && e.outputMeter.getShownLevel() > 0.3f; }));
    EXPECT_GT (e.inputMeter.getShownLevel(), 0.3f);
    EXPECT_GT (e.outputMeter.getShownLevel(), 0.3f);

    // The meter falls steadily after the audio stops, to rest.
    auto previous = e.inputMeter.getShownLevel();

    // Each check advances about 400 ms of ticks and requires the input meter not to rise, and it
    // keeps going until both meters are below 0.05.
    ASSERT_TRUE (pumpUntil ([&]
    {
        if (! kol::test::pumpTimerTicks (25)) // some 400 ms of the meters' 16 ms frames
            return false;

        EXPECT_LE (e.inputMeter.getShownLevel(), previous);
        previous = e.inputMeter.getShownLevel();
        return previous < 0.05f && e.outputMeter.getShownLevel() < 0.05f;
    }));

    EXPECT_LT (e.inputMeter.getShownLevel(), 0.05f);
    EXPECT_LT (e.outputMeter.getShownLevel(), 0.05f);
}

TEST (EditorSession, HostRestoreThatSwitchesTheSlotIsFollowedWhileOpenAndWhileHidden)
{
    SessionRig rig;
    auto& e = rig.editor();
    ASSERT_TRUE (e.slotAButton.isSelected());

    // The restored state has slot B active and named Kick Click, which the display shows as its
    // short name.
    const auto state = stateWithSlotBActive ("Factory/Kick Click");
    rig.processor.setStateInformation (state.getData(), (int) state.getSize());
    // The editor follows the restore asynchronously, so the test waits for both the slot and the
    // display text.
    ASSERT_TRUE (pumpUntil ([&e] { return e.getActiveSlot() == 1 && e.presetDisplay.getButtonText() == " Kick Click "; }));

    EXPECT_EQ (e.getActiveSlot(), 1);
    EXPECT_TRUE (e.slotBButton.isSelected());
    EXPECT_FALSE (e.slotAButton.isSelected());
    EXPECT_EQ (e.presetDisplay.getButtonText(), " Kick Click ");

    // The dirty check follows slot B: a change marks B's name.
    rig.processor.getParameterTree().getParameter ("kolAmount")->setValueNotifyingHost (0.1f);
    ASSERT_TRUE (pumpUntil ([&e] { return e.presetDisplay.getButtonText() == " Kick Click * "; }));
    EXPECT_EQ (e.presetDisplay.getButtonText(), " Kick Click * ");

    // Hidden: the restore back to slot A is applied when the editor shows again.
    KolAudioProcessor fresh;
    juce::MemoryBlock stateA;
    fresh.getStateInformation (stateA);

    e.setVisible (false);
    ChangeMessageCounter changes (rig.processor);
    rig.processor.setStateInformation (stateA.getData(), (int) stateA.getSize());
    // The editor has been told (the same message reached it) and its posted update has run.
    ASSERT_TRUE (pumpUntil ([&changes] { return changes.count > 0; }));
    ASSERT_TRUE (pumpPostedMessages());
    // While hidden, the editor has received the change but has not applied it yet, so it still
    // shows slot B.
    EXPECT_EQ (e.getActiveSlot(), 1);

    e.setVisible (true);
    // Showing the editor again applies the pending restore through a posted message: slot A and
    // the Default display.
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (e.getActiveSlot(), 0);
    EXPECT_TRUE (e.slotAButton.isSelected());
    EXPECT_EQ (e.presetDisplay.getButtonText(), " Default ");
}
