// An editor whose window the host hides (as Ardour does when its plug-in window is closed) runs no
// timer, and shows what changed meanwhile the moment it is shown again. The host hides either the
// editor's top component, or, as a DAW does, its own window (another toolkit's) around the editor
// embedded in it: the framework then tells the window's top component only.

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"
#include "state/PresetManager.h"
#include "support/X11TestSupport.h"
#include "ui/EditorWindowHarness.h"
#include "ui/UiTestSupport.h"
#include "ui/WindowTestSupport.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/rescale/RescaleEditor.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <thread>

namespace
{
using kol::test::pumpPostedMessages;
using kol::test::pumpTimerTicks;
using kol::test::pumpUntil;
using kol::test::ui::EditorWindow;

enum class HostHides
{
    theEditorsTopComponent,
    itsNativeWindowAroundTheEditor
};

void PrintTo (HostHides how, std::ostream* os)
{
    *os << (how == HostHides::theEditorsTopComponent ? "TheEditorsTopComponent" : "ItsNativeWindowAroundTheEditor");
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

// The plug-in's editor as the host gets it, hidden and shown by the host in one of the two ways.
class HiddenEditor : public ::testing::TestWithParam<HostHides>
{
protected:
    void SetUp() override
    {
        KOL_SKIP_WITHOUT_DISPLAY();
        processor.prepareToPlay (48000.0, 512);
        open();
        ASSERT_TRUE (pumpUntil ([this] { return allTimersRunning(); }));
    }

    void TearDown() override
    {
        close();
        processor.releaseResources();
    }

    void open()
    {
        std::unique_ptr<juce::Component> editor (processor.createEditor());

        if (GetParam() == HostHides::theEditorsTopComponent)
        {
            window = std::make_unique<EditorWindow> (std::move (editor));
            return;
        }

        hostWindow = std::make_unique<kol::test::ForeignWindow> (juce::Rectangle<int> (40, 40, editor->getWidth(), editor->getHeight()));
        embedded = std::move (editor);
        embedded->setTopLeftPosition (0, 0);
        embedded->addToDesktop (0, hostWindow->getHandle());
        embedded->setVisible (true);
    }

    void close()
    {
        window.reset();
        embedded.reset();
        hostWindow.reset();
    }

    juce::Component& top() { return window != nullptr ? window->component() : *embedded; }
    murRescale::Editor& outer() { return dynamic_cast<murRescale::Editor&> (top()); }
    KolAudioProcessorEditor& editor() { return dynamic_cast<KolAudioProcessorEditor&> (outer().getContent()); }

    void setHostWindowShown (bool shown)
    {
        if (window != nullptr)
            top().setVisible (shown);
        else
            ASSERT_TRUE (kol::test::setWindowShown (hostWindow->getHandle(), shown));

        // The framework learns it from the window system's events.
        ASSERT_TRUE (pumpUntil ([this, shown] { return top().isShowing() == shown; }));
    }

    bool allTimersRunning() { return editor().isTimerRunning() && outer().isTimerRunning() && outer().getSurface().isTimerRunning(); }
    bool anyTimerRunning() { return editor().isTimerRunning() || outer().isTimerRunning() || outer().getSurface().isTimerRunning(); }

    // The whole editor once every fade has ended (the clock is virtual).
    juce::Image settledPicture()
    {
        clock.advance (1000);
        EXPECT_TRUE (pumpTimerTicks (3));
        return top().createComponentSnapshot (top().getLocalBounds(), true, 1.0f);
    }

    kol::test::ui::VirtualClock clock;
    KolAudioProcessor processor;
    std::unique_ptr<EditorWindow> window;
    std::unique_ptr<kol::test::ForeignWindow> hostWindow;
    std::unique_ptr<juce::Component> embedded;
};
} // namespace

TEST_P (HiddenEditor, RunsNoTimerAndShowsWhatChangedWhenShownAgain)
{
    auto& e = editor();
    setHostWindowShown (false);
    EXPECT_FALSE (anyTimerRunning());

    // A preset load on the message thread and automation on another thread, while hidden.
    const auto preset = factoryPresetState ("Factory/Kick Click");
    processor.setStateInformation (preset.getData(), (int) preset.getSize());
    auto& drive = *processor.getParameterTree().getParameter ("kolDriveDb");
    auto& bypass = *processor.getParameterTree().getParameter ("bypassOn");
    std::thread ([&drive, &bypass]
                 {
                     drive.setValueNotifyingHost (0.9f);
                     bypass.setValueNotifyingHost (1.0f);
                 }).join();

    // The processor has taken all of it in (the dirty mark follows the automated drive), and
    // whatever it posted has run; the hidden editor's refresh has not run since.
    ASSERT_TRUE (pumpUntil ([this] { return processor.isSlotDirty (0); }));
    ASSERT_TRUE (pumpPostedMessages());
    ASSERT_TRUE (pumpTimerTicks (5));
    const auto automatedDrive = drive.convertFrom0to1 (0.9f);
    EXPECT_NE (e.driveKnob.getValue(), automatedDrive);
    EXPECT_TRUE (e.ledImage.isVisible());
    EXPECT_EQ (e.presetDisplay.getButtonText(), " Default ");
    EXPECT_FALSE (anyTimerRunning());

    // Shown again: every timer runs, and every change is shown at once.
    setHostWindowShown (true);
    EXPECT_TRUE (allTimersRunning());
    EXPECT_EQ (e.driveKnob.getValue(), automatedDrive);
    EXPECT_FALSE (e.ledImage.isVisible());
    EXPECT_EQ (e.presetDisplay.getButtonText(), " Kick Click * ");

    // The picture is the one a freshly opened editor shows for the same state.
    const auto shownAgain = settledPicture();
    EditorWindow::savePng (shownAgain, "editor-shown-again-after-changes");
    close();
    open();
    ASSERT_TRUE (pumpUntil ([this] { return top().isShowing(); }));
    const auto fresh = settledPicture();
    EditorWindow::savePng (fresh, "editor-fresh-after-changes");
    EXPECT_EQ (differingPixels (shownAgain, fresh), 0);
}

TEST_P (HiddenEditor, ADialogOverItTicksOnlyWhileItShows)
{
    auto dialog = std::make_unique<MurDialog::EmbeddedDialogHost> (std::make_unique<MurDialog::MurModalContent>(), nullptr);
    juce::Component::SafePointer<MurDialog::EmbeddedDialogHost> host (dialog.get());
    editor().pushOverlay (std::move (dialog));
    ASSERT_NE (host.getComponent(), nullptr);
    const auto contentTick = MurDialog::EmbeddedDialogHost::contentTickTimerId;
    EXPECT_TRUE (host->juce::MultiTimer::isTimerRunning (contentTick));

    setHostWindowShown (false);
    EXPECT_FALSE (host->juce::MultiTimer::isTimerRunning (contentTick));
    EXPECT_FALSE (anyTimerRunning());

    setHostWindowShown (true);
    EXPECT_TRUE (host->juce::MultiTimer::isTimerRunning (contentTick));
    EXPECT_TRUE (allTimersRunning());
}

INSTANTIATE_TEST_SUITE_P (EditorIdle, HiddenEditor,
                          ::testing::Values (HostHides::theEditorsTopComponent, HostHides::itsNativeWindowAroundTheEditor),
                          [] (const auto& testCase)
                          {
                              std::ostringstream name;
                              PrintTo (testCase.param, &name);
                              return name.str();
                          });
