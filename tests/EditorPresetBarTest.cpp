// The preset bar in a real editor window: the browser under the bar, loading with a flash, previous
// and next, saving with its name and overwrite prompts, deleting, and the notices on failure.

#include "PresetManagerTestSupport.h"

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"
#include "ui/EditorWindowHarness.h"
#include "ui/KolEditorRig.h"
#include "ui/Screenshot.h"
#include "ui/UiTestSupport.h"
#include "ui/WindowTestSupport.h"
#include "ui/rescale/RescaleEditor.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/PresetCalloutContent.h"
#include "ui/dialogs/PresetNameDialog.h"
#include "ui/lookandfeel/ComponentPropertyKeys.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using kol::test::ui::EditorWindow;
using kol::test::pumpPostedMessages;
using kol::test::pumpUntil;

// Each test builds one rig: a processor prepared at 48 kHz with 512-sample blocks, its editor
// shown in an on-screen window, and an app-data folder that lives as long as the rig. The helpers
// click, press keys and pump the message loop through that window. They read results back from the
// processor and the editor.
struct PresetBarRig
{
    PresetBarRig()
    {
        // The flag is cleared before the processor is built, so each rig starts with it unset
        // whatever an earlier rig in the same run left behind.
        kol::state::embeddedPresetsInstalled = false;
        processor = std::make_unique<KolAudioProcessor>();
        // The processor is prepared before its editor is created, so the editor is built against a
        // playing-ready processor.
        processor->prepareToPlay (48000.0, 512);
        // The window takes ownership of the editor that createEditor returns; resetting the window
        // destroys the editor.
        window = std::make_unique<EditorWindow> (std::unique_ptr<juce::Component> (processor->createEditor()));
        // Keyboard focus goes to the editor so that key presses sent through the window reach its
        // shortcuts, such as 'p', 'a' and Shift+Left in the tests below.
        editor().grabKeyboardFocus();
    }

    ~PresetBarRig()
    {
        // The window and its editor go first, while the processor they point at is still alive;
        // only then are the processor's resources released.
        window.reset();
        processor->releaseResources();
        // Messages that the teardown posted are run here, and the test fails if the pump does not
        // finish.
        EXPECT_TRUE (pumpPostedMessages());
    }

    // The host gets the interface-size surface; the editor is its content.
    KolAudioProcessorEditor& editor()
    {
        // Both casts are reference casts, so a window whose content is not the rescale surface
        // wrapping this editor throws std::bad_cast rather than returning null.
        return dynamic_cast<KolAudioProcessorEditor&> (dynamic_cast<murRescale::Editor&> (window->component()).getContent());
    }

    // The callout box the editor holds while the browser is open; null once it is closed or
    // deleted.
    juce::CallOutBox* browser() { return editor().presetCallout.getComponent(); }

    // The browser is open and has faded in.
    bool browserShown()
    {
        auto* box = browser();
        // Open alone is not enough: a box the desktop animator is still fading in counts as not
        // shown.
        return box != nullptr && ! juce::Desktop::getInstance().getAnimator().isAnimating (box);
    }

    // The open browser's list, or nullptr.
    MurDialog::PresetCalloutContent* browserContent()
    {
        auto* box = browser();
        // The preset list is the callout's first child; null when the box is closed or holds
        // something else.
        return box != nullptr ? dynamic_cast<MurDialog::PresetCalloutContent*> (box->getChildComponent (0)) : nullptr;
    }

    // Clicks the preset display and waits until the browser has faded in.
    [[nodiscard]] ::testing::AssertionResult openBrowser()
    {
        window->click (editor().presetDisplay);

        // The failure message says whether no box exists or it is still fading, and hints when the
        // process has lost the foreground, since focus theft can keep the browser from showing.
        if (auto shown = pumpUntil ([this] { return browserShown(); }); ! shown)
            return shown << (browser() == nullptr ? ": no browser is open" : ": the browser is still fading in")
                         << (juce::Process::isForegroundProcess() ? "" : " (the window has lost the keyboard focus to another window)");

        if (browserContent() == nullptr)
            return ::testing::AssertionFailure() << "the browser shows no preset list";

        return ::testing::AssertionSuccess();
    }

    // Clicks the first browser row of this kind (with this id when one is given).
    void clickRow (const juce::String& id, int kind = PresetMenuItem::preset)
    {
        // ASSERT_* here only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop the test.
        auto* open = browserContent();
        ASSERT_NE (open, nullptr) << "no browser is open";
        auto& content = *open;
        const auto& rows = content.getVisibleRows();
        // An empty id matches the first row of the given kind, which is how the save, delete and
        // folder-header rows are picked without naming them.
        const auto found = std::find_if (rows.begin(), rows.end(), [&] (const PresetMenuItem& r)
                                         { return r.kind == kind && (id.isEmpty() || r.id == id); });
        ASSERT_NE (found, rows.end()) << id;
        auto& list = content.getListBox();
        // The row is scrolled into view first, because the click lands at a point inside the list
        // box and an off-screen row cannot be hit.
        list.scrollToEnsureRowIsOnscreen ((int) std::distance (rows.begin(), found));
        // This is the row's vertical centre in list coordinates, taking rows as 28 px high and
        // subtracting the scroll offset. For example, row 3 with the list at the top gives 3 * 28
        // + 14 = 98, and with the view scrolled to 56 it gives 42.
        const auto y = (int) std::distance (rows.begin(), found) * 28 + 14 - list.getViewport()->getViewPositionY();
        window->click (list, { 100, y });
        // The row's action may be posted, so the loop is pumped until it has run before the caller
        // checks the result.
        ASSERT_TRUE (pumpPostedMessages());
    }

    // Returns the typed content of the editor's top overlay. It is null when there is no overlay,
    // when the overlay is not an embedded dialog host, or when the host holds another content
    // type.
    template <typename Content>
    Content* dialog()
    {
        auto* host = dynamic_cast<MurDialog::EmbeddedDialogHost*> (editor().getTopOverlay());
        return host != nullptr ? dynamic_cast<Content*> (host->getContent()) : nullptr;
    }

    bool dialogOpen() { return kol::test::ui::dialogFadedIn (editor()); }

    // Clicks a button of the top dialog once it has faded in, and waits until that dialog has
    // faded out and left, and what its answer posted has run.
    void clickInDialog (juce::Button& button)
    {
        ASSERT_TRUE (pumpUntil ([this] { return dialogOpen(); }));
        // A SafePointer turns null when the host is deleted, so it tells the wait below when the
        // dialog has really left.
        juce::Component::SafePointer<juce::Component> host (editor().getTopOverlay());
        window->click (button);
        ASSERT_TRUE (pumpUntil ([&host] { return host == nullptr; }));
        // The answer's own work, such as a save, delete or load, may be posted after the host
        // goes, so it is pumped before the caller checks files or slots.
        ASSERT_TRUE (pumpPostedMessages());
    }

    // The open confirm dialog's title and message, or empty.
    juce::String confirmText()
    {
        auto* confirm = dialog<MurDialog::ConfirmContent>();
        // Title and message are joined with " | " so that a test can check both with one exact
        // string.
        return confirm != nullptr ? confirm->titleLabel.getText() + " | " + confirm->messageLabel.getText() : juce::String();
    }

    void answerConfirm (bool ok)
    {
        auto* confirm = dialog<MurDialog::ConfirmContent>();
        ASSERT_NE (confirm, nullptr);
        // OK and CANCEL both go through clickInDialog, so the caller resumes only after the dialog
        // has gone and its answer has run.
        clickInDialog (ok ? confirm->okButton : confirm->cancelButton);
    }

    void saveAs (const juce::String& name)
    {
        auto* prompt = dialog<MurDialog::PresetNameContent>();
        ASSERT_NE (prompt, nullptr);
        // The name is typed only once the prompt has faded in.
        ASSERT_TRUE (pumpUntil ([this] { return dialogOpen(); }));
        // The false argument sends no text-change message; the name is read when the primary
        // button is clicked.
        prompt->textEditor.setText (name, false);
        clickInDialog (prompt->primaryButton);
    }

    juce::String slotName (int slot)
    {
        juce::String a, b;
        // Both slot names are always fetched; slot 0 returns A's name and any other number returns
        // B's.
        processor->getSlotPresetNames (a, b);
        return slot == 0 ? a : b;
    }

    float plain (const char* id)
    {
        auto* p = processor->getParameterTree().getParameter (id);
        // getValue is normalised to 0..1, and convertFrom0to1 maps it back to the parameter's own
        // units, such as decibels for drive.
        return p->convertFrom0to1 (p->getValue());
    }

    void setPlain (const char* id, float value)
    {
        auto* p = processor->getParameterTree().getParameter (id);
        // Going through setValueNotifyingHost makes the change look like a user edit, which is
        // what marks a slot dirty.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // A preset file's plain value of a parameter, as a load would give it.
    double presetPlain (const juce::File& file, const char* id)
    {
        const auto bytes = kol::test::fileBytes (file);
        // The file is parsed with the same reader and parameter tree a load uses, so the value
        // matches what a load would set, not the raw text.
        const auto tree = PresetManager::readPresetTree (bytes.getData(), bytes.getSize(), processor->getParameterTree());
        return tree.getChildWithProperty ("id", id).getProperty ("value");
    }

    // Normalised values in compareOrder, taken as one snapshot so a test can check that a failed
    // action left every compared parameter unchanged.
    std::vector<float> compareValues()
    {
        std::vector<float> values;

        for (const auto* id : kol::params::compareOrder)
            values.push_back (processor->getParameterTree().getParameter (id)->getValue());

        return values;
    }

    // Declared first so it is built before the processor and destroyed after the window and
    // processor, so the app-data folder is in place while they exist.
    kol::test::ScopedAppDataFolder appData;
    std::unique_ptr<KolAudioProcessor> processor;
    std::unique_ptr<EditorWindow> window;
};

void writePresetFile (const juce::File& file, float driveDb)
{
    // The parent folder is created first, since replaceWithText does not create missing
    // directories.
    file.getParentDirectory().createDirectory();
    // Only drive is written into the preset body; a test tells presets apart by giving each file
    // its own drive value.
    ASSERT_TRUE (file.replaceWithText (kol::test::presetText ("<PARAM id=\"kolDriveDb\" value=\"" + juce::String (driveDb) + "\"/>\n")));
}
} // namespace

TEST (EditorPresetBar, BrowserOpensUnderTheBarAndLoadsAPresetKeepingBypass)
{
    PresetBarRig rig;
    auto& e = rig.editor();
    // Bypass is switched on before the load so the test can show that a preset load leaves it as
    // it was.
    rig.setPlain (kol::params::bypassOn, 1.0f);
    rig.setPlain (kol::params::kolDriveDb, 3.0f);

    ASSERT_TRUE (rig.openBrowser());
    auto* box = rig.browser();
    // The browser opens at a fixed place below the bar, as a child of the editor rather than as
    // its own desktop window.
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (54, 55, 406, 400));
    EXPECT_EQ (box->getParentComponent(), &e);

    // While the browser is open, all three bar buttons carry the hover lock.
    for (auto* button : { &e.previousPresetButton, &e.presetDisplay, &e.nextPresetButton })
        EXPECT_TRUE ((bool) button->getProperties()[orlenk::ui::properties::menuHoverLock]);

    auto* content = rig.browserContent();
    ASSERT_NE (content, nullptr);
    const auto& rows = content->getVisibleRows();
    // The fresh user folder adds nothing to the list, so these are the factory rows. The header
    // comes first, and Default is marked current because a new processor starts on it.
    ASSERT_EQ (rows.size(), 18u);
    EXPECT_EQ (rows[0].label, "FACTORY");
    EXPECT_EQ (rows[1].id, "Factory/Default");
    EXPECT_TRUE (rows[1].isCurrent);

    // One ordinary wheel notch moves the list as far as one scroll of a plain list box.
    juce::Component::SafePointer<juce::ListBox> list (&content->getListBox());
    // A negative wheel delta scrolls the list down. The wait ends either when the list has moved
    // or when the wheel has closed the browser, which the next check reports.
    rig.window->wheel (rig.window->toWindow (*list, { 100, 100 }), -EditorWindow::wheelNotch);
    ASSERT_TRUE (pumpUntil ([&list] { return list == nullptr || list->getViewport()->getViewPositionY() != 0; }));
    ASSERT_NE (list, nullptr) << "the browser closed";
    // The offset one notch must reach: wheelNotch * 14 * 28, rounded to the nearest pixel.
    EXPECT_EQ (list->getViewport()->getViewPositionY(), juce::roundToInt (EditorWindow::wheelNotch * 14.0f * 28.0f));
    // Back to the top so that the screenshot shows the list from its first row.
    list->getViewport()->setViewPosition (0, 0);

    kol::test::ui::writeScreenshot (e, "editor-preset-browser");

    // The values the preset file gives, bypass aside.
    const auto expected = PresetManager::readPresetTree (
        kol::test::fileBytes (rig.appData.factory().getChildFile ("Kick Click.mur")).getData(),
        kol::test::fileBytes (rig.appData.factory().getChildFile ("Kick Click.mur")).getSize(),
        rig.processor->getParameterTree());
    // An invalid tree would make every comparison below fail at once, so the test stops here.
    ASSERT_TRUE (expected.isValid());

    // Interface time stands still from here: the load's flash is still showing however slow the run.
    kol::test::ui::VirtualClock clock (juce::Time::getMillisecondCounter());
    ASSERT_NO_FATAL_FAILURE (rig.clickRow ("Factory/Kick Click"));

    // Picking a row closes the browser, shows the name padded with one space on each side, names
    // the slot folder/name, and leaves it clean.
    EXPECT_EQ (rig.browser(), nullptr);
    EXPECT_EQ (e.presetDisplay.getButtonText(), " Kick Click ");
    EXPECT_EQ (rig.slotName (0), "Factory/Kick Click");
    EXPECT_FALSE (rig.processor->isSlotDirty (0));
    EXPECT_EQ (rig.plain (kol::params::bypassOn), 1.0f) << "bypass stays as it was";
    EXPECT_TRUE (e.presetFlashOverlay.isVisible());
    // The flash covers exactly the preset display. The frozen clock keeps it visible long enough
    // to be checked.
    EXPECT_EQ (e.presetFlashOverlay.getBounds(), e.presetDisplay.getBounds());

    // Each compared parameter must match the value parsed from the file, within 1e-3 in plain
    // units.
    for (const auto* id : kol::params::compareOrder)
    {
        const auto param = expected.getChildWithProperty ("id", id);
        ASSERT_TRUE (param.isValid()) << id;
        EXPECT_NEAR (rig.plain (id), (float) param["value"], 1.0e-3f) << id;
    }

    // Once the browser has closed, the hover lock is gone from all three buttons again.
    for (auto* button : { &e.previousPresetButton, &e.presetDisplay, &e.nextPresetButton })
        EXPECT_FALSE ((bool) button->getProperties()[orlenk::ui::properties::menuHoverLock]);

    // A change marks the slot dirty in the display.
    rig.setPlain (kol::params::kolDriveDb, 30.0f);
    // The dirty marker arrives after the change, not at once, so the display is polled until " * "
    // shows.
    ASSERT_TRUE (pumpUntil ([&e] { return e.presetDisplay.getButtonText() == " Kick Click * "; }));
    EXPECT_EQ (e.presetDisplay.getButtonText(), " Kick Click * ");
}

TEST (EditorPresetBar, DisplayClickAndKeyToggleTheBrowserAndAToggleCloseBlocksReopening)
{
    PresetBarRig rig;
    // A frozen virtual clock makes the reopen block measurable: advance() moves interface time by
    // exact milliseconds.
    kol::test::ui::VirtualClock clock;
    auto& e = rig.editor();

    ASSERT_TRUE (rig.openBrowser());
    // Toggling while the browser is open closes it at once.
    e.getPresetBar().togglePresetMenu();
    EXPECT_EQ (rig.browser(), nullptr);

    clock.advance (100);
    e.getPresetBar().togglePresetMenu();
    // 100 ms after the close is inside the 220 ms block, so this toggle does nothing.
    EXPECT_EQ (rig.browser(), nullptr) << "reopening is blocked for 220 ms";

    // 100 + 130 = 230 ms is past the block, so the next open may go through.
    clock.advance (130);

    // The closed box leaves the modal state, and the keys, once its posted dismissal has run.
    ASSERT_TRUE (kol::test::ui::pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; }, 10000));
    // The key must not be sent while the closed box still holds the modal state and the keys,
    // hence the wait for zero modal components above.
    EXPECT_TRUE (rig.window->key (juce::KeyPress ('p', {}, 'p')));
    ASSERT_TRUE (pumpUntil ([&rig] { return rig.browserShown(); }));
    EXPECT_NE (rig.browser(), nullptr);

    // Closing from another thread posts the close.
    std::thread ([&e] { e.getPresetBar().closePresetMenu(); }).join();
    EXPECT_NE (rig.browser(), nullptr);
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (rig.browser(), nullptr);
}

TEST (EditorPresetBar, PreviousAndNextStepThroughTheListWithWrapAround)
{
    PresetBarRig rig;
    auto& e = rig.editor();
    // A user preset is written that the test expects to be the wrap-around target when stepping
    // back from the loaded factory preset.
    writePresetFile (rig.appData.user().getChildFile ("Zz Last.mur"), 12.0f);

    ASSERT_TRUE (e.loadPreset ("Factory/Bass But Bigger"));

    // Per the test's name, previous from "Bass But Bigger" wraps round to the user preset written
    // above.
    rig.window->click (e.previousPresetButton);
    EXPECT_EQ (rig.slotName (0), "User/Zz Last");
    EXPECT_EQ (e.presetDisplay.getButtonText(), " Zz Last ");

    rig.window->click (e.nextPresetButton);
    EXPECT_EQ (rig.slotName (0), "Factory/Bass But Bigger");

    rig.window->click (e.nextPresetButton);
    EXPECT_EQ (rig.slotName (0), "Factory/Bass Grind");

    // Shift+Left steps back just as the previous button does.
    EXPECT_TRUE (rig.window->key (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (rig.slotName (0), "Factory/Bass But Bigger");
}

TEST (EditorPresetBar, SaveAsksForANameValidatesItAndAsksBeforeOverwriting)
{
    PresetBarRig rig;
    auto& e = rig.editor();
    ASSERT_TRUE (e.loadPreset ("Factory/Kick Click"));

    ASSERT_TRUE (rig.openBrowser());
    // The save row is found by kind alone; picking it closes the browser and opens the name
    // prompt.
    ASSERT_NO_FATAL_FAILURE (rig.clickRow ({}, PresetMenuItem::savePreset));
    EXPECT_EQ (rig.browser(), nullptr);
    auto* prompt = rig.dialog<MurDialog::PresetNameContent>();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->titleLabel.getText(), "Save Preset");
    // The prompt starts filled with the loaded preset's name, without the folder.
    EXPECT_EQ (prompt->textEditor.getText(), "Kick Click");

    // Drive is changed before saving so that the saved file differs from the loaded preset.
    rig.setPlain (kol::params::kolDriveDb, 7.0f);
    rig.saveAs ("My Preset");

    const auto saved = rig.appData.user().getChildFile ("My Preset.mur");
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_TRUE (saved.loadFileAsString().contains ("\r\n"));
    // Once every CR LF pair is removed, no bare LF may remain, so every line ends in CR LF.
    EXPECT_FALSE (saved.loadFileAsString().replace ("\r\n", "").containsChar ('\n')) << "CR LF line ends only";
    EXPECT_EQ (rig.slotName (0), "User/My Preset");
    EXPECT_EQ (e.presetDisplay.getButtonText(), " My Preset ");
    EXPECT_FALSE (rig.processor->isSlotDirty (0));
    EXPECT_EQ (e.getOverlayCount(), 0);

    // The same name again: CANCEL keeps the old file, OVERWRITE replaces it and loads it.
    const auto firstBytes = kol::test::fileBytes (saved);
    // Drive changes again so that an overwrite gives bytes different from the first save; without
    // this change, the cancel and overwrite cases could not be told apart by the file.
    rig.setPlain (kol::params::kolDriveDb, 21.0f);

    // CANCEL runs first, so the overwrite case starts from the untouched first file.
    for (const auto overwrite : { false, true })
    {
        SCOPED_TRACE (overwrite ? "overwrite" : "cancel");
        e.getPresetBar().promptSavePreset();
        rig.saveAs ("My Preset");
        EXPECT_EQ (rig.confirmText(), "Overwrite Preset | \"My Preset\" already exists. Overwrite it?");
        rig.answerConfirm (overwrite);
        EXPECT_EQ (e.getOverlayCount(), 0);
        EXPECT_EQ (kol::test::fileBytes (saved) == firstBytes, ! overwrite);
    }

    EXPECT_FALSE (rig.processor->isSlotDirty (0));
    // After the overwrite, the slot is clean and holds the edited drive of 21 dB, because the
    // overwritten preset is loaded back.
    EXPECT_NEAR (rig.plain (kol::params::kolDriveDb), 21.0f, 0.01f);

    // Names that cannot be used never reach the preset folder.
    for (const auto* name : { "", "   ", "CON", "..." })
    {
        SCOPED_TRACE (name);
        e.getPresetBar().promptSavePreset();
        rig.saveAs (name);
        EXPECT_EQ (rig.confirmText(), "Invalid Name | This preset name can't be used. Please choose another name.");
        rig.answerConfirm (true);
    }

    // Only "My Preset.mur" is in the user folder, so no rejected name made a file.
    EXPECT_EQ (rig.appData.user().findChildFiles (juce::File::findFiles, false).size(), 1);

    // CANCEL in the name dialog saves nothing.
    e.getPresetBar().promptSavePreset();
    ASSERT_NE (rig.dialog<MurDialog::PresetNameContent>(), nullptr);
    rig.clickInDialog (rig.dialog<MurDialog::PresetNameContent>()->cancelButton);
    EXPECT_EQ (e.getOverlayCount(), 0);
    EXPECT_EQ (rig.appData.user().findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST (EditorPresetBar, DeleteRemovesOnlyUserPresetsAfterConfirmation)
{
    PresetBarRig rig;
    auto& e = rig.editor();
    const auto mine = rig.appData.user().getChildFile ("Mine.mur");
    writePresetFile (mine, 9.0f);

    // Factory presets: the delete row is unusable, and the prompt refuses them.
    ASSERT_TRUE (e.loadPreset ("Factory/Kick Click"));
    ASSERT_TRUE (rig.openBrowser());
    // On a factory preset, the delete row closes the browser and opens no dialog.
    ASSERT_NO_FATAL_FAILURE (rig.clickRow ({}, PresetMenuItem::deleteCurrentPreset));
    EXPECT_EQ (rig.browser(), nullptr);
    EXPECT_EQ (e.getOverlayCount(), 0);

    // Called directly, the delete prompt still refuses a factory preset and only informs.
    e.getPresetBar().promptDeletePreset();
    EXPECT_EQ (rig.confirmText(), "Delete Preset | Factory presets cannot be deleted.");
    rig.answerConfirm (true);

    // A user preset: CANCEL keeps it, DELETE removes it and loads the default.
    ASSERT_TRUE (e.loadPreset ("User/Mine"));

    // CANCEL runs first and must leave the file; the second pass confirms and removes it.
    for (const auto confirm : { false, true })
    {
        ASSERT_TRUE (rig.openBrowser());
        ASSERT_NO_FATAL_FAILURE (rig.clickRow ({}, PresetMenuItem::deleteCurrentPreset));
        EXPECT_EQ (rig.confirmText(), "Delete Preset | Are you sure you want to permanently delete\n\"Mine\"?");
        rig.answerConfirm (confirm);
        EXPECT_EQ (mine.existsAsFile(), ! confirm);
    }

    // Deleting the loaded preset loads the factory default in its place.
    EXPECT_EQ (rig.slotName (0), "Factory/Default");
    EXPECT_EQ (e.presetDisplay.getButtonText(), " Default ");

    ASSERT_TRUE (rig.openBrowser());
    const auto& rows = rig.browserContent()->getVisibleRows();
    // Reopening the browser lists the presets afresh, and the deleted one is gone.
    EXPECT_TRUE (std::none_of (rows.begin(), rows.end(), [] (const PresetMenuItem& r) { return r.id == "User/Mine"; }));
}

TEST (EditorPresetBar, DeleteAnsweredAfterASlotSwitchDeletesThePresetItNamed)
{
    // The host switches to B before the answer; or it also restores an older session in which A
    // named another preset.
    for (const auto restoresOlderSession : { false, true })
    {
        SCOPED_TRACE (restoresOlderSession ? "older session restored" : "slot switched");
        PresetBarRig rig;
        auto& e = rig.editor();
        const auto x = rig.appData.user().getChildFile ("X.mur");
        const auto y = rig.appData.user().getChildFile ("Y.mur");
        writePresetFile (x, 5.0f);
        writePresetFile (y, 25.0f);
        writePresetFile (rig.appData.user().getChildFile ("Z.mur"), 12.0f);

        // At this point in the setup, 'a' switches to slot B.
        ASSERT_TRUE (rig.window->key (juce::KeyPress ('a', {}, 'a'))); // A switches the slot
        ASSERT_FALSE (rig.processor->isSlotAActive());
        ASSERT_TRUE (e.loadPreset ("User/Y"));
        ASSERT_TRUE (rig.window->key (juce::KeyPress ('a', {}, 'a')));
        ASSERT_TRUE (e.loadPreset ("User/Z"));
        juce::MemoryBlock olderSession;
        // Snapshot with A on Z and B on Y, taken before A moves to X; the older-session case
        // restores it later.
        rig.processor->getStateInformation (olderSession);
        ASSERT_TRUE (e.loadPreset ("User/X"));
        // B still names Y while A, now active, holds X.
        ASSERT_EQ (rig.slotName (1), "User/Y");

        e.getPresetBar().promptDeletePreset();
        ASSERT_TRUE (pumpUntil ([&rig] { return rig.dialogOpen(); }));
        EXPECT_EQ (rig.confirmText(), "Delete Preset | Are you sure you want to permanently delete\n\"X\"?");

        // The editor's shortcuts wait while the question is open, which takes the key.
        EXPECT_TRUE (rig.window->key (juce::KeyPress ('a', {}, 'a')));
        // With the question open, the dialog takes the key: it reports as handled but the slot
        // does not switch.
        EXPECT_TRUE (rig.processor->isSlotAActive());
        EXPECT_NE (rig.confirmText(), juce::String()) << "the question is still open";

        // A switch from elsewhere (the host) does not change what the answer deletes; B gets an
        // unsaved edit that the answer must not touch.
        if (restoresOlderSession)
            rig.processor->setStateInformation (olderSession.getData(), (int) olderSession.getSize());

        // A switch that does not come through the editor's keys, followed by an edit, leaves B
        // dirty while the question is still open.
        rig.processor->switchToSlotB();
        rig.setPlain (kol::params::kolDriveDb, 30.0f);
        ASSERT_TRUE (kol::test::ui::pumpUntil ([&] { return rig.processor->isSlotDirty (1); }, 10000));
        // The editor is told to show the slot now active before the question is answered.
        e.followActiveSlot();
        rig.answerConfirm (true);

        // The answer deletes X, the preset named when the question was asked, not Y, which is what
        // the active slot B names now.
        EXPECT_FALSE (x.existsAsFile());
        EXPECT_TRUE (y.existsAsFile());

        EXPECT_FALSE (rig.processor->isSlotAActive());
        EXPECT_EQ (rig.slotName (1), "User/Y");
        // B keeps its unsaved edit: still dirty, still at 30 dB, with the star in the display.
        EXPECT_TRUE (rig.processor->isSlotDirty (1));
        EXPECT_NEAR (rig.plain (kol::params::kolDriveDb), 30.0f, 0.01f);
        EXPECT_EQ (e.presetDisplay.getButtonText(), " Y * ");

        // Slot A holds the default preset when it still named X, else what the host gave it.
        const auto defaultDrive = (float) rig.presetPlain (rig.appData.factory().getChildFile ("Default.mur"), kol::params::kolDriveDb);
        // Z was written with 12 dB, so the two cases differ only if Default's drive is not 12.
        ASSERT_NE (defaultDrive, 12.0f);
        // In the switch-only case, A still named X and falls back to Default. After the restore it
        // names Z, which was not deleted, so it stays.
        EXPECT_EQ (rig.slotName (0), restoresOlderSession ? "User/Z" : "Factory/Default");
        EXPECT_FALSE (rig.processor->isSlotDirty (0));

        rig.processor->switchToSlotA();
        e.followActiveSlot();
        EXPECT_NEAR (rig.plain (kol::params::kolDriveDb), restoresOlderSession ? 12.0f : defaultDrive, 0.01f);
        // Three timer ticks give the poller its turns, so a dirty flag it might raise would show
        // in the next check.
        ASSERT_TRUE (kol::test::pumpTimerTicks (3)); // the poller has had its turns
        EXPECT_FALSE (rig.processor->isSlotDirty (0)) << "the values are the slot's baseline";
        EXPECT_EQ (e.presetDisplay.getButtonText(), restoresOlderSession ? " Z " : " Default ");
    }
}

TEST (EditorPresetBar, AnUnreadablePresetLeavesEverythingAsItWasAndSaysSo)
{
    PresetBarRig rig;
    auto& e = rig.editor();
    // This user preset is expected to fail to load; the test only checks what happens afterwards.
    ASSERT_TRUE (rig.appData.user().getChildFile ("Broken.mur").replaceWithText ("<KOLParamsV1><PARAM id=\"kolDriveDb\" value=\"abc\"/>"));
    ASSERT_TRUE (e.loadPreset ("Factory/Kick Click"));
    // The slot is made dirty first, so the test can show that a failed load keeps the unsaved edit
    // and the star.
    rig.setPlain (kol::params::kolDriveDb, 33.0f);
    ASSERT_TRUE (pumpUntil ([&e] { return e.presetDisplay.getButtonText() == " Kick Click * "; }));

    const auto values = rig.compareValues();
    const auto display = e.presetDisplay.getButtonText();
    ASSERT_EQ (display, " Kick Click * ");

    ASSERT_TRUE (rig.openBrowser());
    ASSERT_NO_FATAL_FAILURE (rig.clickRow ("User/Broken"));

    EXPECT_EQ (rig.confirmText(), "Preset not loaded | We couldn't load this preset. Please try again.");
    // Every compared value, the slot name, the dirty flag and the display are the same as before
    // the click.
    EXPECT_EQ (rig.compareValues(), values);
    EXPECT_EQ (rig.slotName (0), "Factory/Kick Click");
    EXPECT_TRUE (rig.processor->isSlotDirty (0));
    EXPECT_EQ (e.presetDisplay.getButtonText(), display);
    EXPECT_EQ (rig.browser(), nullptr);
    // The notice is a confirm dialog; answering OK removes its overlay.
    rig.answerConfirm (true);
    EXPECT_EQ (e.getOverlayCount(), 0);
}

TEST (EditorPresetBar, CollapsedFoldersShrinkTheBrowserAndStayCollapsedForTheNextOpening)
{
    PresetBarRig rig;
    auto& e = rig.editor();

    ASSERT_TRUE (rig.openBrowser());
    // Clicking the Factory header collapses that folder.
    ASSERT_NO_FATAL_FAILURE (rig.clickRow ("Factory", PresetMenuItem::folderHeader));
    // Collapsing resizes the browser; the wait ends when it is shorter or closed, and the next
    // check tells the two apart.
    ASSERT_TRUE (pumpUntil ([&rig] { return rig.browser() == nullptr || rig.browser()->getHeight() < 400; }));
    ASSERT_NE (rig.browser(), nullptr);
    // With four visible rows the height is 4 * 28 + 8 = 120; the position and width stay as
    // before.
    EXPECT_EQ (rig.browser()->getBounds(), juce::Rectangle<int> (54, 55, 406, 4 * 28 + 8));
    EXPECT_EQ (e.getPresetBar().getFolderExpanded().at ("Factory"), false);

    juce::Component::SafePointer<juce::CallOutBox> closed (rig.browser());
    e.getPresetBar().closePresetMenu();
    // The SafePointer turns null once the closed box is deleted, so the browser is reopened only
    // after the old one has gone.
    ASSERT_TRUE (pumpUntil ([&closed] { return closed == nullptr; }));
    ASSERT_TRUE (rig.openBrowser());
    EXPECT_EQ (rig.browser()->getBounds(), juce::Rectangle<int> (54, 55, 406, 4 * 28 + 8));
    // The collapsed state lasts across close and reopen: the same four rows come back.
    EXPECT_EQ (rig.browserContent()->getVisibleRows().size(), 4u);

    // An empty id loads the default preset and names the slot after it.
    ASSERT_TRUE (e.loadPreset ("Factory/Kick Click"));
    // An id of blanks alone is taken as empty and loads the default preset.
    ASSERT_TRUE (e.loadPreset ("  "));
    EXPECT_EQ (rig.slotName (0), "Factory/Default");
    EXPECT_EQ (e.presetDisplay.getButtonText(), " Default ");
}

TEST (EditorPresetBar, ClosingTheEditorWithTheBrowserOpenLeavesNothingBehind)
{
    PresetBarRig rig;
    auto& e = rig.editor();
    // Opened without waiting, so the window goes while the box is still fading in.
    e.getPresetBar().showPresetMenu(); // still fading in
    juce::Component::SafePointer<juce::CallOutBox> box (rig.browser());
    ASSERT_NE (box, nullptr);

    rig.window.reset();
    // The window's teardown must lead to the box being deleted, which the SafePointer shows by
    // going null.
    ASSERT_TRUE (pumpUntil ([&box] { return box == nullptr; }));
    EXPECT_EQ (box, nullptr) << "the dismissed box is gone with its content";
}

TEST (EditorPresetBar, TheBrowserClosesByAClickOutsideEscapeOrAClickOnAnotherWindow)
{
    PresetBarRig rig;
    auto& e = rig.editor();

    // Another window of the process, as the host's own window would be.
    juce::Component otherWindow;
    // A separate top-level window, placed in its own desktop area, stands in for a host window of
    // the same process.
    otherWindow.setBounds (640, 40, 200, 200);
    otherWindow.addToDesktop (0);
    otherWindow.setVisible (true);
    const auto pressOtherWindow = [&otherWindow]
    {
        auto* peer = otherWindow.getPeer();
        ASSERT_NE (peer, nullptr);
        const juce::Point<float> p (100.0f, 100.0f);
        const auto t = juce::Time::currentTimeMillis();

        // A move, a press and a release at one point, all with one timestamp, sent straight to the
        // other window's peer.
        for (const auto mods : { juce::ModifierKeys(), kol::test::ui::leftButton, juce::ModifierKeys() })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, t);
    };

    const std::pair<const char*, std::function<void()>> ways[] {
        { "a click in the editor outside the browser", [&] { rig.window->click (e.driveKnob); } },
        { "Escape", [&] { rig.window->key (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "a click on another window", pressOtherWindow },
    };

    // Three rounds of the three ways show that the browser reopens after every kind of close, not
    // only the first.
    for (int round = 0; round < 3; ++round)
    {
        for (const auto& [way, close] : ways)
        {
            SCOPED_TRACE (juce::String (way) + ", round " + juce::String (round + 1));
            rig.window->click (e.presetDisplay);
            // The wait is for the box to be showing, not for its fade to end, so closing while it
            // fades in is covered too.
            ASSERT_TRUE (kol::test::ui::pumpUntil ([&] { return rig.browser() != nullptr && rig.browser()->isShowing(); }, 10000));
            juce::Component::SafePointer<juce::Component> box (rig.browser());

            close();

            // The box is deleted by the framework's modal manager; the editor forgets it and lets go
            // of the bar's hover lock.
            ASSERT_TRUE (kol::test::ui::pumpUntil ([&] { return box == nullptr && rig.browser() == nullptr; }, 10000));
            // Once the box is gone, the bar no longer reports an open menu.
            EXPECT_FALSE (e.getPresetBar().isPresetMenuOpen());

            for (auto* button : { &e.previousPresetButton, &e.presetDisplay, &e.nextPresetButton })
                EXPECT_FALSE ((bool) button->getProperties()[orlenk::ui::properties::menuHoverLock]);
        }
    }
}
