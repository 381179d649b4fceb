// The overlay stack the dialogs live on, and the editor's teardown: opened and closed many times,
// from the message thread and from other threads, with dialogs, call-outs, posted tasks, panel
// fades and automation pending.

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"
#include "ui/rescale/RescaleEditor.h"
#include "ui/KolEditorRig.h"
#include "ui/UiTestSupport.h"
#include "ui/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using kol::test::ui::EditorWindow;

struct StackRig : kol::test::ui::KolEditorRig
{
    // A plain overlay that can take the keyboard focus; the pointer stays valid while it lives.
    juce::Component::SafePointer<juce::Component> push()
    {
        auto overlay = std::make_unique<juce::Component>();
        overlay->setWantsKeyboardFocus (true);
        juce::Component::SafePointer<juce::Component> pointer (overlay.get());
        editor().pushOverlay (std::move (overlay));
        return pointer;
    }
};

// What a small knob's text line shows each time it is repainted, taken as it asks to be
// repainted: installed as its cached image, which the framework tells about every repaint.
struct TextLineAtRepaint
{
    orlenk::ui::SmallKnobTextOverlay::State state;
    float valueAlpha;
    juce::String valueText;
};

class TextLineRecorder : public juce::CachedComponentImage
{
public:
    TextLineRecorder (orlenk::ui::SmallKnobTextOverlay& overlayToWatch, std::vector<TextLineAtRepaint>& recordsToFill)
        : overlay (overlayToWatch), records (recordsToFill)
    {
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return record(); }
    bool invalidate (const juce::Rectangle<int>&) override { return record(); }
    void releaseResources() override {}

private:
    bool record()
    {
        records.push_back ({ overlay.getState(), overlay.getValueAlpha(), overlay.getValueText() });
        return true;
    }

    orlenk::ui::SmallKnobTextOverlay& overlay;
    std::vector<TextLineAtRepaint>& records;
};

// Runs the work on another thread while the message loop keeps running here.
template <typename Work>
void onOtherThread (Work&& work)
{
    std::atomic<bool> done { false };
    std::thread thread ([&] { work(); done = true; });
    EXPECT_TRUE (kol::test::pumpUntil ([&done] { return done.load(); }));
    thread.join();
}
} // namespace

TEST (EditorOverlayStack, OverlaysCoverTheEditorTakeFocusAndHideTheBypassDim)
{
    StackRig rig;
    auto& e = rig.editor();

    auto first = rig.push();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (e.getOverlayCount(), 1);
    EXPECT_EQ (first->getBounds(), e.getLocalBounds());
    EXPECT_TRUE (first->hasKeyboardFocus (true));

    // Bypass while a dialog is open: no dim until the last dialog is gone.
    rig.processor.getParameterTree().getParameter ("bypassOn")->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (kol::test::pumpUntil ([&e] { return ! e.ledImage.isVisible(); })) << "the editor never showed the bypass";
    EXPECT_FALSE (e.bypassDimOverlay.isVisible());

    // A flash over a bar button leaves the dialog in front.
    e.flashButton (e.slotAButton, 0.4f);
    EXPECT_EQ (e.getIndexOfChildComponent (first.getComponent()), e.getNumChildComponents() - 1);

    auto second = rig.push();
    EXPECT_EQ (e.getTopOverlay(), second.getComponent());
    e.dismissOverlay (second.getComponent());
    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (e.getTopOverlay(), first.getComponent());
    EXPECT_TRUE (first->hasKeyboardFocus (true));

    // A component that is not on the stack is left alone.
    juce::Component stranger;
    e.removeOverlay (&stranger);
    EXPECT_EQ (e.getOverlayCount(), 1);

    e.dismissOverlay (first.getComponent());
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (e.getOverlayCount(), 0);
    // The dim fades back in over 250 ms; a slow (sanitizer) build may take longer to get there.
    EXPECT_TRUE (kol::test::pumpUntil ([&] { return std::abs (e.bypassDimOverlay.getAlpha() - 0.72f) < 0.01f; }));
    EXPECT_TRUE (e.bypassDimOverlay.isVisible());
    EXPECT_NEAR (e.bypassDimOverlay.getAlpha(), 0.72f, 0.01f);
}

TEST (EditorOverlayStack, OtherThreadsCannotPushAndTheirDismissalsArePosted)
{
    StackRig rig;
    auto& e = rig.editor();

    juce::Component::SafePointer<juce::Component> pushedOffThread;
    onOtherThread ([&]
                   {
                       auto overlay = std::make_unique<juce::Component>();
                       pushedOffThread = overlay.get();
                       e.pushOverlay (std::move (overlay));
                   });
    EXPECT_EQ (pushedOffThread, nullptr);
    EXPECT_EQ (e.getOverlayCount(), 0);

    auto overlay = rig.push();
    onOtherThread ([&] { e.removeOverlay (overlay.getComponent()); });
    ASSERT_TRUE (kol::test::pumpUntil ([&overlay] { return overlay == nullptr; }));
    EXPECT_EQ (overlay, nullptr);
    EXPECT_EQ (e.getOverlayCount(), 0);
}

TEST (EditorLifetime, ClosingOnTheMessageThreadPutsTheFilterKnobTextsBackToTheirNames)
{
    using State = orlenk::ui::SmallKnobTextOverlay::State;
    kol::test::ui::VirtualClock clock; // the released value holds however slow the run
    kol::test::ui::KolEditorRig rig;
    auto& e = rig.editor();
    e.setExtraPanelVisible (true);
    ASSERT_TRUE (kol::test::pumpUntil ([&e] { return e.extraPanel.isVisible() && e.extraPanel.getAlpha() == 1.0f; }));

    // hpf let go (its value held), mix still held down, lpf at rest.
    rig.window->drag (e.hpfKnob, { 0, -40 });
    const auto mixCentre = rig.window->toWindow (e.mixKnob, e.mixKnob.getLocalBounds().getCentre());
    rig.window->mouseDown (mixCentre);
    rig.window->mouseDown (mixCentre + juce::Point<float> (0.0f, -20.0f)); // moved with the button held
    ASSERT_EQ (e.hpfValueOverlay.getState(), State::released);
    ASSERT_EQ (e.mixValueOverlay.getState(), State::active);
    ASSERT_TRUE (e.mixValueOverlay.getValueText().endsWith ("%"));

    const std::pair<orlenk::ui::SmallKnobTextOverlay*, const char*> lines[] {
        { &e.hpfValueOverlay, "hpf" }, { &e.mixValueOverlay, "mix" }, { &e.lpfValueOverlay, "lpf" }
    };
    std::vector<TextLineAtRepaint> records[3];

    for (size_t i = 0; i < 3; ++i)
        lines[i].first->setCachedComponentImage (new TextLineRecorder (*lines[i].first, records[i]));

    rig.window->close();

    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (lines[i].second);
        ASSERT_FALSE (records[i].empty()) << "not repainted during teardown";
        EXPECT_EQ (records[i].back().state, State::idle);
        EXPECT_EQ (records[i].back().valueAlpha, 0.0f);
        EXPECT_TRUE (records[i].back().valueText.isEmpty());
    }
}

TEST (EditorLifetime, OpensAndClosesRepeatedlyWithWorkPendingOnAnyThread)
{
    KolAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // Automation from a host thread for the whole run.
    std::atomic<bool> automate { true };
    std::thread automation ([&]
                            {
                                auto* drive = processor.getParameterTree().getParameter ("kolDriveDb");
                                auto* bypass = processor.getParameterTree().getParameter ("bypassOn");

                                for (int i = 0; automate; ++i)
                                {
                                    drive->setValueNotifyingHost ((float) (i % 100) / 100.0f);
                                    bypass->setValueNotifyingHost ((i / 50) % 2 == 0 ? 0.0f : 1.0f);
                                    std::this_thread::sleep_for (std::chrono::microseconds (200));
                                }
                            });

    // The cases below repeat every 12 rounds (call-out or not, three ways to close, extra panel or
    // not), so one cycle meets each combination. ThreadSanitizer's build runs one cycle; the others
    // run many.
    const auto rounds = kol::test::underThreadSanitizer ? 12 : 200;

    for (int round = 0; round < rounds; ++round)
    {
        // The host owns and deletes the surface; the editor is its content.
        auto* outer = dynamic_cast<murRescale::Editor*> (processor.createEditor());
        ASSERT_NE (outer, nullptr);
        auto* editor = dynamic_cast<KolAudioProcessorEditor*> (&outer->getContent());
        ASSERT_NE (editor, nullptr);
        outer->addToDesktop (0);
        outer->setVisible (true);
        EditorWindow::pump (2);

        // A dialog, a call-out, a fading panel and posted tasks, all still pending at close.
        editor->pushOverlay (std::make_unique<juce::Component>());

        if (round % 2 == 0)
        {
            auto content = std::make_unique<juce::Component>();
            content->setSize (100, 60);
            auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), { 150, 50, 10, 1 }, editor);
            editor->presetCallout = &box;
            editor->trackCallout (box);
            editor->menuHooks.closePresetMenu = [editor]
            {
                if (auto* open = editor->presetCallout.getComponent())
                    open->dismiss();
            };
        }

        if (round % 3 == 0)
            editor->toggleInfoPanel();

        if ((round / 6) % 2 == 0)
            editor->setExtraPanelVisible (true);

        editor->buttonClicked (&editor->channelModeButton);
        editor->dismissOverlay (editor->getTopOverlay());

        switch (round % 3)
        {
            case 0:
                delete outer;
                break;

            case 1: // another thread that holds the message-manager lock
                onOtherThread ([outer]
                               {
                                   const juce::MessageManagerLock lock;
                                   delete outer;
                               });
                break;

            default: // another thread that leaves taking the lock to the editor
                onOtherThread ([outer] { delete outer; });
                break;
        }

        EditorWindow::pump (1);
    }

    automate = false;
    automation.join();

    // Whatever was still queued runs against nothing; a press anywhere reaches no closed editor.
    ASSERT_TRUE (kol::test::pumpPostedMessages());
    auto elsewhere = std::make_unique<juce::Component>();
    elsewhere->setSize (100, 100);
    EditorWindow window (std::move (elsewhere));
    window.click (window.component());
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 1);
}
