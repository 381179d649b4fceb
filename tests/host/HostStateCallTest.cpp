// The host's state calls on the built KOL.vst3, made as a DAW makes them: the plug-in's factory,
// component and edit controller used directly, with a component handler of the test's own. A host
// may hold its own locks around a state call and take them again in its component handler (Ardour
// 7.3 does around a preset load), so the plug-in must not call the handler back before the state
// call returns; and the handler may be called on the host's own thread only.

#include "DirectVst3Module.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>

using namespace Steinberg;
using namespace kol::test::direct;

namespace
{
// Values that every parameter holds exactly: ends of ranges, choices and switches.
struct Setting
{
    const char* identifier;
    double saved, changed;
};

constexpr std::array<Setting, 4> settings { {
    { "globalMix", 0.25, 0.75 },
    { "limiterButton", 0.5, 1.0 },
    { "wetPolarity", 1.0, 0.0 },
    { "kolDriveDb", 1.0, 0.0 },
} };

std::vector<Vst::ParamID> settingIds()
{
    std::vector<Vst::ParamID> ids;

    for (const auto& setting : settings)
        ids.push_back (vst3Id (setting.identifier));

    return ids;
}
} // namespace

TEST (HostStateCalls, RestoringAStateCallsTheHostOnlyOnItsThreadAfterTheCallAndShowsTheRestoredValues)
{
    RecordingHandler handler; // outlives the plug-in, which may still be on its way to call it
    const auto hostThread = std::this_thread::get_id();

    {
        LoadedModule module;
        ASSERT_TRUE (module.ready()) << "the built KOL.vst3 did not load as a VST3 module";
        handler.watch (module.controller, settingIds());
        ASSERT_EQ (module.controller->setComponentHandler (&handler), kResultOk);

        for (const auto& setting : settings)
            ASSERT_EQ (module.controller->setParamNormalized (vst3Id (setting.identifier), setting.saved), kResultOk) << setting.identifier;

        const auto saved = module.saveState();
        ASSERT_FALSE (saved.isEmpty());

        for (const auto& setting : settings)
            ASSERT_EQ (module.controller->setParamNormalized (vst3Id (setting.identifier), setting.changed), kResultOk) << setting.identifier;

        handler.forget();

        // As Ardour loads one of its presets: the component's state, then the same to the controller.
        const StateStream forComponent (saved), forController (saved);
        EXPECT_EQ (handler.during ("setState", [&] { return module.component->setState (forComponent.stream); }), kResultOk);
        // Ardour reads the values back only after a successful call; otherwise it waits for a restart.
        EXPECT_EQ (handler.during ("setComponentState", [&] { return module.controller->setComponentState (forController.stream); }), kResultOk);

        // The controller holds the restored values as soon as the call has returned: the host reads
        // them itself after its own state call.
        for (const auto& setting : settings)
            EXPECT_NEAR (module.controller->getParamNormalized (vst3Id (setting.identifier)), setting.saved, 1.0e-6) << setting.identifier;

       #if JUCE_WINDOWS
        // The message thread is the host's: the restart arrives once the host's loop has run.
        EXPECT_TRUE (kol::test::pumpUntil ([&handler] { return handler.toldOfNewValues(); }))
            << "no restartComponent (kParamValuesChanged); calls:\n" << describe (handler.calls(), hostThread);
       #endif

        // On Linux the host's thread runs the plug-in's messages only through the run loop of an
        // editor's frame (HostStateCallsWithAnEditor); the plug-in's own message thread never calls.
        for (const auto& call : handler.calls())
        {
            EXPECT_TRUE (call.insideStateCall.empty()) << call.what << " was called from inside the host's " << call.insideStateCall;
            EXPECT_EQ (call.thread, hostThread) << call.what << " was called on a thread other than the host's";

            if (call.what == "restartComponent" && (call.flags & Vst::kParamValuesChanged) != 0)
                for (size_t i = 0; i < settings.size(); ++i)
                    EXPECT_NEAR (call.values[i], settings[i].saved, 1.0e-6) << settings[i].identifier << " when the host read it";
        }

        // No call reads the controller while it goes.
        module.controller->setComponentHandler (nullptr);
    }
}
