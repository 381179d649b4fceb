// Calls into the host's component handler arrive on the host's own thread: on Linux the plug-in
// runs its messages on a thread of its own until a host's run loop drives them, which it offers in
// the frame of an opened editor. A restart held while no editor was open waits for that loop; with
// the editor open, a state restore or preset load is announced from the loop after the host's call.

#include "DirectVst3Module.h"
#include "HostRunLoopFrame.h"
#include "HostedPlugin.h"
#include "PresetComponentState.h"

#if JUCE_LINUX

#include "support/TestEnvironment.h"
#include "support/X11TestSupport.h"
#include "ui/EditorWindowHarness.h"

#include <gtest/gtest.h>

#include <array>

using namespace Steinberg;
using namespace kol::test::direct;

namespace
{
// Values that every parameter holds exactly: ends of ranges, choices and switches.
constexpr std::array<const char*, 4> watchedIds { "globalMix", "limiterButton", "wetPolarity", "kolDriveDb" };
constexpr std::array<double, 4> savedValues { 0.25, 0.5, 1.0, 1.0 };
constexpr std::array<double, 4> changedValues { 0.75, 1.0, 0.0, 0.0 };

std::vector<Vst::ParamID> watchedVst3Ids()
{
    std::vector<Vst::ParamID> ids;

    for (const auto* identifier : watchedIds)
        ids.push_back (vst3Id (identifier));

    return ids;
}

std::vector<double> controllerValues (Vst::IEditController& controller)
{
    std::vector<double> values;

    for (const auto id : watchedVst3Ids())
        values.push_back (controller.getParamNormalized (id));

    return values;
}

void setControllerValues (Vst::IEditController& controller, const std::array<double, 4>& values)
{
    for (size_t i = 0; i < watchedIds.size(); ++i)
        ASSERT_EQ (controller.setParamNormalized (vst3Id (watchedIds[i]), values[i]), kResultOk) << watchedIds[i];
}

// The plug-in's editor view, attached to a window of the host's with a frame that offers the host's
// run loop, as a Linux DAW opens it.
class OpenView
{
public:
    OpenView (Vst::IEditController& controller, HostRunLoopFrame& frame)
        : view (controller.createView (Vst::ViewType::kEditor))
    {
        if (view == nullptr)
            return;

        view->setFrame (&frame);
        attached = view->attached (parent.getHandle(), kPlatformTypeX11EmbedWindowID) == kResultOk;
    }

    ~OpenView()
    {
        if (view == nullptr)
            return;

        if (attached)
            view->removed();

        view->setFrame (nullptr);
        view->release();
    }

    bool isAttached() const { return attached; }

private:
    kol::test::ForeignWindow parent { { 40, 40, 512, 528 } };
    IPlugView* view = nullptr;
    bool attached = false;

    JUCE_DECLARE_NON_COPYABLE (OpenView)
};

// What the host saw: every call on its own thread and after its state calls had returned, and the
// values the controller reported when told of new ones.
void expectCallsOnTheHostsThreadOnly (const RecordingHandler& handler, const std::vector<double>& expectedValues)
{
    const auto hostThread = std::this_thread::get_id();
    const auto calls = handler.calls();

    for (const auto& call : calls)
    {
        EXPECT_EQ (call.thread, hostThread) << call.what << " was called on a thread other than the host's; calls:\n"
                                            << describe (calls, hostThread);
        EXPECT_TRUE (call.insideStateCall.empty()) << call.what << " was called from inside the host's " << call.insideStateCall;

        if (call.what == "restartComponent" && (call.flags & Vst::kParamValuesChanged) != 0)
            for (size_t i = 0; i < expectedValues.size(); ++i)
                EXPECT_NEAR (call.values[i], expectedValues[i], 1.0e-6) << watchedIds[i] << " when the host read it";
    }
}

// Restores a component state as Ardour loads one of its presets: the component's, then the same to
// the controller.
void restoreAsAHostDoes (LoadedModule& module, RecordingHandler& handler, const juce::MemoryBlock& state)
{
    const StateStream forComponent (state), forController (state);
    EXPECT_EQ (handler.during ("setState", [&] { return module.component->setState (forComponent.stream); }), kResultOk);
    EXPECT_EQ (handler.during ("setComponentState", [&] { return module.controller->setComponentState (forController.stream); }), kResultOk);
}

bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}
} // namespace

struct HostStateCallsWithAnEditor : ::testing::Test
{
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "an editor needs a display";
    }

    void TearDown() override
    {
        // No call reads the controller while it goes.
        if (module != nullptr && module->controller != nullptr)
            module->controller->setComponentHandler (nullptr);

        module.reset();
    }

    // Loads the module with the test's component handler, saves a state with the saved values and
    // changes them afterwards.
    void loadAndSaveAState()
    {
        module = std::make_unique<LoadedModule>();
        ASSERT_TRUE (module->ready()) << "the built KOL.vst3 did not load as a VST3 module";
        handler.watch (module->controller, watchedVst3Ids());
        ASSERT_EQ (module->controller->setComponentHandler (&handler), kResultOk);

        setControllerValues (*module->controller, savedValues);
        saved = module->saveState();
        ASSERT_FALSE (saved.isEmpty());
        setControllerValues (*module->controller, changedValues);
        handler.forget();
    }

    RecordingHandler handler; // outlives the plug-in
    HostRunLoopFrame frame;
    std::unique_ptr<LoadedModule> module;
    juce::MemoryBlock saved;
};

TEST_F (HostStateCallsWithAnEditor, ARestartHeldWhileNoEditorWasOpenReachesTheHostOnItsThreadOnceOneOpens)
{
    ASSERT_NO_FATAL_FAILURE (loadAndSaveAState());

    restoreAsAHostDoes (*module, handler, saved);
    const std::vector<double> restored (savedValues.begin(), savedValues.end());
    EXPECT_EQ (controllerValues (*module->controller), restored);

    OpenView view (*module->controller, frame);
    ASSERT_TRUE (view.isAttached());
    EXPECT_TRUE (frame.runUntil ([this] { return handler.toldOfNewValues(); }, kol::test::asyncDeadlineMs))
        << "the restart held during the state call never reached the host";
    expectCallsOnTheHostsThreadOnly (handler, restored);
}

TEST_F (HostStateCallsWithAnEditor, StateRestoresAndPresetLoadsReachTheHostFromItsRunLoopAfterTheCall)
{
    ASSERT_NO_FATAL_FAILURE (loadAndSaveAState());
    const auto preset = kol::test::presetComponentState ("Factory/Kick Click");
    ASSERT_FALSE (preset.isEmpty());

    OpenView view (*module->controller, frame);
    ASSERT_TRUE (view.isAttached());

    struct Restore
    {
        const char* what;
        const juce::MemoryBlock& state;
    };

    for (const auto& restore : { Restore { "a saved state", saved }, Restore { "a factory preset", preset },
                                 Restore { "the saved state again", saved } })
    {
        SCOPED_TRACE (restore.what);
        const auto before = controllerValues (*module->controller);
        handler.forget();

        restoreAsAHostDoes (*module, handler, restore.state);
        const auto restored = controllerValues (*module->controller);
        EXPECT_NE (restored, before) << "the restore changed none of the watched values";

        EXPECT_TRUE (frame.runUntil ([this] { return handler.toldOfNewValues(); }, kol::test::asyncDeadlineMs))
            << "no restartComponent (kParamValuesChanged) after the restore";
        expectCallsOnTheHostsThreadOnly (handler, restored);
    }
}

// JUCE's own VST3 host asserts that restartComponent comes on its message thread (live in the
// ThreadSanitizer build, where a failed assertion fails the test); the host's parameters must show
// what was restored.
TEST_F (HostStateCallsWithAnEditor, TheFrameworksHostHearsOfRestoresOnItsThreadAndShowsTheRestoredValues)
{
    juce::String error;
    auto plugin = kol::host::loadVst3 (kol::host::defaultBundle(), 48000.0, 512, 2, error);
    ASSERT_NE (plugin, nullptr) << error;

    // The host hears of a restart as a program change of its instance.
    struct RestartListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.programChanged)
                ++restarts;
        }

        int restarts = 0;
    } listener;

    plugin->addListener (&listener);

    const auto hostValues = [&plugin]
    {
        std::vector<float> values;

        for (const auto* identifier : watchedIds)
            values.push_back (kol::host::findParameter (*plugin, identifier)->getValue());

        return values;
    };

    const auto setHostValues = [&plugin] (const std::array<double, 4>& values)
    {
        for (size_t i = 0; i < watchedIds.size(); ++i)
            kol::host::findParameter (*plugin, watchedIds[i])->setValueNotifyingHost ((float) values[i]);
    };

    setHostValues (savedValues);
    const auto saved = kol::host::saveState (*plugin);
    setHostValues (changedValues);
    const auto changed = hostValues();

    // Never opened: the host reads the restored values itself.
    kol::host::restoreState (*plugin, saved);
    const auto restored = hostValues();
    EXPECT_NE (restored, changed);

    for (size_t i = 0; i < watchedIds.size(); ++i)
        EXPECT_NEAR (restored[i], savedValues[i], 1.0e-6) << watchedIds[i];

    {
        kol::test::ui::EditorWindow window (std::unique_ptr<juce::Component> (plugin->createEditorIfNeeded()));
        ASSERT_TRUE (kol::test::pumpUntil ([&listener] { return listener.restarts > 0; }))
            << "the restart held while the editor was closed never reached the host";

        // Open: a preset load is announced through the host's run loop.
        listener.restarts = 0;
        kol::host::restoreState (*plugin, kol::host::withComponentState (saved, kol::test::presetComponentState ("Factory/Kick Click")));
        ASSERT_TRUE (kol::test::pumpUntil ([&listener] { return listener.restarts > 0; }));
        EXPECT_NE (hostValues(), restored);

        plugin->editorBeingDeleted (dynamic_cast<juce::AudioProcessorEditor*> (&window.component()));
        window.close();
    }

    plugin->removeListener (&listener);
}

#endif
