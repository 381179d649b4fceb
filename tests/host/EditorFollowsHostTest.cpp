// The hosted editor follows what the host does while its window is open, and while the host keeps
// it hidden: automation that arrives on the audio thread, and state loads.

#include "DirectProcessCall.h"
#include "HostedPlugin.h"
#include "processor/KolAudioProcessor.h"
#include "state/PresetManager.h"
#include "ui/EditorWindowHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

namespace
{
using kol::test::pumpUntil;
using kol::test::ui::EditorWindow;

struct Change
{
    juce::int64 id;
    float normalised;
};

// Blocks of silence processed on a thread of their own through the plug-in's process function, each
// carrying the same parameter changes, as a host's automation does.
class AutomationThread
{
public:
    AutomationThread (juce::AudioPluginInstance& plugin, std::vector<Change> changesToSend)
        : call (plugin),
          changes (std::move (changesToSend)),
          thread ([this]
                  {
                      std::vector<float> silence (2 * blockSize, 0.0f), output (2 * blockSize, 0.0f);
                      const float* inputs[] { silence.data(), silence.data() + blockSize };
                      float* outputs[] { output.data(), output.data() + blockSize };

                      while (! stopping.load())
                      {
                          for (const auto& change : changes)
                              call.addChange (change.id, 0, change.normalised);

                          call.process (inputs, outputs, 2, blockSize);
                          ++blocks;
                          std::this_thread::sleep_for (std::chrono::milliseconds (2));
                      }
                  })
    {
    }

    ~AutomationThread() { stop(); }

    void stop()
    {
        stopping = true;

        if (thread.joinable())
            thread.join();
    }

    int blocksProcessed() const { return blocks.load(); }

private:
    static constexpr int blockSize = 128;

    kol::test::DirectProcessCall call;
    const std::vector<Change> changes;
    std::atomic<bool> stopping { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
{
    juce::String error;
    auto plugin = kol::host::loadVst3 (kol::host::defaultBundle(), 48000.0, 128, 2, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

juce::int64 idOf (juce::AudioPluginInstance& plugin, const char* parameterId)
{
    const auto id = kol::test::DirectProcessCall::vst3Id (kol::host::findParameter (plugin, parameterId));
    EXPECT_GE (id, 0) << parameterId;
    return id;
}

// Pixels that differ clearly (in any channel by more than a few steps) between two equally sized images.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return std::numeric_limits<int>::max();

    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

            if (std::abs (p.getRed() - q.getRed()) > 6 || std::abs (p.getGreen() - q.getGreen()) > 6
                || std::abs (p.getBlue() - q.getBlue()) > 6)
                ++count;
        }

    return count;
}

juce::Image region (const juce::Image& image, juce::Rectangle<int> area)
{
    return image.isValid() ? image.getClippedImage (area).createCopy() : juce::Image();
}

// What the window shows once it has stopped changing: the same pixels as at least half a second
// earlier, longer than any fade of the editor's.
juce::Image steadyPixels (EditorWindow& window, juce::Rectangle<int> area)
{
    juce::Image kept, steady;
    auto keptAtMs = juce::Time::getMillisecondCounter();

    EXPECT_TRUE (pumpUntil ([&]
    {
        const auto now = region (window.screenPixels(), area);

        if (differingPixels (now, kept) != 0)
        {
            kept = now;
            keptAtMs = juce::Time::getMillisecondCounter();
            return false;
        }

        steady = now;
        return juce::Time::getMillisecondCounter() - keptAtMs >= 500;
    }));

    return steady;
}

std::unique_ptr<EditorWindow> openEditor (juce::AudioPluginInstance& plugin)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    EXPECT_NE (editor, nullptr);

    if (editor == nullptr)
        return {};

    auto window = std::make_unique<EditorWindow> (std::move (editor));
    // Nothing hovers: the pointer rests away from the window.
    kol::test::movePointerTo (window->component().localPointToGlobal (juce::Point<int> { 700, 700 }));
    return window;
}

void closeEditor (juce::AudioPluginInstance& plugin, std::unique_ptr<EditorWindow>& window)
{
    plugin.editorBeingDeleted (dynamic_cast<juce::AudioProcessorEditor*> (&window->component()));
    window.reset();
}

// A host record holding a factory preset, made the way kol-render does.
juce::MemoryBlock factoryPresetState (juce::AudioPluginInstance& plugin, const char* name)
{
    KolAudioProcessor processor;
    auto& presets = *processor.getPresetManager();
    EXPECT_TRUE (presets.loadPresetFile (presets.resolvePresetId (name))) << name;
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return kol::host::withComponentState (kol::host::saveState (plugin), state);
}
} // namespace

TEST (EditorHost, KnobsFollowAutomationThatArrivesOnTheAudioThread)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    auto window = openEditor (*plugin);
    ASSERT_NE (window, nullptr);

    struct Knob
    {
        const char* parameterId;
        juce::Rectangle<int> area;
    };

    for (const auto& knob : { Knob { "kolDriveDb", { 152, 104, 80, 80 } }, Knob { "kolAmount", { 280, 104, 80, 80 } },
                              Knob { "kolFreq", { 216, 184, 80, 80 } } })
    {
        SCOPED_TRACE (knob.parameterId);
        auto* parameter = kol::host::findParameter (*plugin, knob.parameterId);
        ASSERT_NE (parameter, nullptr);
        const auto start = parameter->getValue();
        const auto target = start > 0.5f ? 0.1f : 0.9f;
        const auto before = steadyPixels (*window, knob.area);

        // The knob at the target, set by the host on the message thread, and back.
        parameter->setValueNotifyingHost (target);
        ASSERT_TRUE (pumpUntil ([&] { return differingPixels (region (window->screenPixels(), knob.area), before) > 0; }));
        const auto atTarget = steadyPixels (*window, knob.area);
        parameter->setValueNotifyingHost (start);
        ASSERT_TRUE (pumpUntil ([&] { return differingPixels (region (window->screenPixels(), knob.area), before) == 0; }));

        // The same value as automation on the audio thread: the knob on screen turns to it.
        AutomationThread automation (*plugin, { { idOf (*plugin, knob.parameterId), target } });
        ASSERT_TRUE (pumpUntil ([&] { return differingPixels (region (window->screenPixels(), knob.area), atTarget) == 0; }));
        automation.stop();
        EditorWindow::savePng (window->screenPixels(), juce::String ("editor-vst3-host-automated-") + knob.parameterId);
    }

    closeEditor (*plugin, window);
}

// The host hides the window around the editor (as Ardour does when its plug-in window is closed),
// loads a preset and automates while it is hidden, then shows it again: the editor shows what a
// freshly opened one shows for the same state (preset name, dirty mark, bypass dim and LED, knobs).
TEST (EditorHost, AnEditorShownAgainShowsWhatChangedWhileItWasHidden)
{
    const juce::Rectangle<int> wholeEditor { 0, 0, 512, 528 };
    auto plugin = loadPlugin(), reference = loadPlugin();
    ASSERT_TRUE (plugin != nullptr && reference != nullptr);

    const auto preset = factoryPresetState (*plugin, "Factory/Kick Click");
    const std::vector<std::pair<const char*, float>> automated { { "kolDriveDb", 0.9f }, { "kolAmount", 0.2f },
                                                                 { "inputGain", 0.7f }, { "bypassOn", 1.0f } };

    // What a fresh editor shows for the preset with the automated values set by the host.
    kol::host::restoreState (*reference, preset);

    for (const auto& [id, value] : automated)
        kol::host::findParameter (*reference, id)->setValueNotifyingHost (value);

    auto referenceWindow = openEditor (*reference);
    ASSERT_NE (referenceWindow, nullptr);
    const auto expected = steadyPixels (*referenceWindow, wholeEditor);
    closeEditor (*reference, referenceWindow);
    EditorWindow::savePng (expected, "editor-vst3-host-fresh-after-changes");

    auto window = openEditor (*plugin);
    ASSERT_NE (window, nullptr);
    const auto before = steadyPixels (*window, wholeEditor);
    ASSERT_GT (differingPixels (before, expected), 1000);

    ASSERT_TRUE (kol::test::setWindowShown (window->peer()->getNativeHandle(), false));
    kol::host::restoreState (*plugin, preset);

    {
        std::vector<Change> changes;

        for (const auto& [id, value] : automated)
            changes.push_back ({ idOf (*plugin, id), value });

        AutomationThread automation (*plugin, changes);
        ASSERT_TRUE (pumpUntil ([&] { return automation.blocksProcessed() >= 20; }));
    }

    ASSERT_TRUE (kol::test::setWindowShown (window->peer()->getNativeHandle(), true));
    ASSERT_TRUE (pumpUntil ([&] { return differingPixels (region (window->screenPixels(), wholeEditor), expected) == 0; }));
    EditorWindow::savePng (window->screenPixels(), "editor-vst3-host-shown-again-after-changes");
    closeEditor (*plugin, window);
}
