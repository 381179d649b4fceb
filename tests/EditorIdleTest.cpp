// An editor whose window the host hides (as Ardour does when its plug-in window is closed) runs no
// timer, and shows what changed meanwhile the moment it is shown again. The host here hides the
// window's top component, which is all the framework tells about a hidden window.

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"
#include "state/PresetManager.h"
#include "ui/KolEditorRig.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/rescale/RescaleEditor.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace
{
using kol::test::pumpPostedMessages;
using kol::test::pumpTimerTicks;
using kol::test::pumpUntil;
using kol::test::ui::EditorWindow;

// The whole editor once every fade has ended (the clock is virtual).
juce::Image settledPicture (EditorWindow& window, kol::test::ui::VirtualClock& clock)
{
    clock.advance (1000);
    EXPECT_TRUE (pumpTimerTicks (3));
    return window.snapshot();
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return std::numeric_limits<int>::max();

    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;

    return count;
}

juce::MemoryBlock factoryPresetState (const char* name)
{
    KolAudioProcessor other;
    auto& presets = *other.getPresetManager();
    EXPECT_TRUE (presets.loadPresetFile (presets.resolvePresetId (name))) << name;
    juce::MemoryBlock state;
    other.getStateInformation (state);
    return state;
}

struct HiddenRig
{
    HiddenRig() { EXPECT_TRUE (pumpUntil ([this] { return allTimersRunning(); })); }

    murRescale::Editor& outer() { return dynamic_cast<murRescale::Editor&> (rig.window->component()); }
    KolAudioProcessorEditor& editor() { return rig.editor(); }

    // The host hides or shows its window around the editor.
    void setHostWindowShown (bool shown) { outer().setVisible (shown); }

    bool allTimersRunning() { return editor().isTimerRunning() && outer().isTimerRunning() && outer().getSurface().isTimerRunning(); }
    bool anyTimerRunning() { return editor().isTimerRunning() || outer().isTimerRunning() || outer().getSurface().isTimerRunning(); }

    kol::test::ui::VirtualClock clock;
    kol::test::ui::KolEditorRig rig;
};
} // namespace

TEST (EditorIdle, AHiddenEditorRunsNoTimerAndShowsWhatChangedWhenShownAgain)
{
    HiddenRig hidden;
    auto& e = hidden.editor();
    auto& processor = hidden.rig.processor;

    hidden.setHostWindowShown (false);
    EXPECT_FALSE (hidden.anyTimerRunning());

    // A preset load on the message thread and automation on another thread, while hidden.
    const auto preset = factoryPresetState ("Factory/Kick Click");
    processor.setStateInformation (preset.getData(), (int) preset.getSize());
    std::thread ([&hidden]
                 {
                     hidden.rig.parameter ("kolDriveDb").setValueNotifyingHost (0.9f);
                     hidden.rig.parameter ("bypassOn").setValueNotifyingHost (1.0f);
                 }).join();

    // The processor has taken all of it in (the dirty mark follows the automated drive), and
    // whatever it posted has run; the hidden editor's refresh has not run since.
    ASSERT_TRUE (pumpUntil ([&processor] { return processor.isSlotDirty (0); }));
    ASSERT_TRUE (pumpPostedMessages());
    ASSERT_TRUE (pumpTimerTicks (5));
    const auto automatedDrive = hidden.rig.parameter ("kolDriveDb").convertFrom0to1 (0.9f);
    EXPECT_NE (e.driveKnob.getValue(), automatedDrive);
    EXPECT_TRUE (e.ledImage.isVisible());
    EXPECT_EQ (e.presetDisplay.getButtonText(), " Default ");
    EXPECT_FALSE (hidden.anyTimerRunning());

    // Shown again: every timer runs, and every change is shown at once.
    hidden.setHostWindowShown (true);
    EXPECT_TRUE (hidden.allTimersRunning());
    EXPECT_EQ (e.driveKnob.getValue(), automatedDrive);
    EXPECT_FALSE (e.ledImage.isVisible());
    EXPECT_EQ (e.presetDisplay.getButtonText(), " Kick Click * ");

    // The picture is the one a freshly opened editor shows for the same state.
    const auto shownAgain = settledPicture (*hidden.rig.window, hidden.clock);
    EditorWindow::savePng (shownAgain, "editor-shown-again-after-changes");
    hidden.rig.window.reset();
    EditorWindow fresh (std::unique_ptr<juce::Component> (processor.createEditor()));
    const auto freshPicture = settledPicture (fresh, hidden.clock);
    EditorWindow::savePng (freshPicture, "editor-fresh-after-changes");
    EXPECT_EQ (differingPixels (shownAgain, freshPicture), 0);
}

TEST (EditorIdle, ADialogOverAHiddenEditorTicksOnlyWhileItShows)
{
    HiddenRig hidden;
    auto dialog = std::make_unique<MurDialog::EmbeddedDialogHost> (std::make_unique<MurDialog::MurModalContent>(), nullptr);
    juce::Component::SafePointer<MurDialog::EmbeddedDialogHost> host (dialog.get());
    hidden.editor().pushOverlay (std::move (dialog));
    ASSERT_NE (host.getComponent(), nullptr);
    const auto contentTick = MurDialog::EmbeddedDialogHost::contentTickTimerId;
    EXPECT_TRUE (host->isTimerRunning (contentTick));

    hidden.setHostWindowShown (false);
    EXPECT_FALSE (host->isTimerRunning (contentTick));
    EXPECT_FALSE (hidden.anyTimerRunning());

    hidden.setHostWindowShown (true);
    EXPECT_TRUE (host->isTimerRunning (contentTick));
    EXPECT_TRUE (hidden.allTimersRunning());
}
