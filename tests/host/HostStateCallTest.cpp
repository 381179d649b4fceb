// The host's state calls on the built KOL.vst3, made as a DAW makes them: the plug-in's factory,
// component and edit controller used directly, with a component handler of the test's own. A host
// may hold its own locks around a state call and take them again in its component handler (Ardour
// 7.3 does around a preset load), so the plug-in must not call the handler back before the state
// call returns; the host must still hear that the values changed, and read the restored ones.

#include "HostedPlugin.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <array>
#include <mutex>
#include <thread>

using namespace Steinberg;

namespace
{
// The VST3 id that the plug-in gives a parameter: the hash of its string id, top bit cleared.
Vst::ParamID vst3Id (const char* identifier)
{
    return (Vst::ParamID) ((juce::uint32) juce::String (identifier).hashCode() & 0x7fffffffu);
}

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

// What a host's component handler saw: each call, whether it came on the thread of a state call
// that was still running (a call back into the host from inside its own call), and what the
// controller reported when the values were said to have changed.
class RecordingHandler final : public Vst::IComponentHandler,
                               public Vst::IComponentHandler2
{
public:
    struct Call
    {
        std::string what;
        int32 flags = 0;
        std::string insideStateCall;  // empty when none of this thread was running
        std::array<double, settings.size()> values {};
    };

    void watch (Vst::IEditController* controllerToRead) { controller = controllerToRead; }

    template <typename StateCall>
    tresult during (const char* name, StateCall&& call)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stateCall = name;
            stateCallThread = std::this_thread::get_id();
        }

        const auto result = call();

        const std::lock_guard<std::mutex> lock (mutex);
        stateCall.clear();
        return result;
    }

    std::vector<Call> calls() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return recorded;
    }

    void forget()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        recorded.clear();
    }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        auto call = describe ("restartComponent");
        call.flags = flags;

        if ((flags & Vst::kParamValuesChanged) != 0)
            for (size_t i = 0; i < settings.size(); ++i)
                call.values[i] = controller->getParamNormalized (vst3Id (settings[i].identifier));

        return record (call);
    }

    tresult PLUGIN_API beginEdit (Vst::ParamID) override                    { return record (describe ("beginEdit")); }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return record (describe ("performEdit")); }
    tresult PLUGIN_API endEdit (Vst::ParamID) override                      { return record (describe ("endEdit")); }
    tresult PLUGIN_API setDirty (TBool) override                            { return record (describe ("setDirty")); }
    tresult PLUGIN_API requestOpenEditor (FIDString) override               { return record (describe ("requestOpenEditor")); }
    tresult PLUGIN_API startGroupEdit() override                            { return record (describe ("startGroupEdit")); }
    tresult PLUGIN_API finishGroupEdit() override                           { return record (describe ("finishGroupEdit")); }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler2::iid))
        {
            *obj = static_cast<Vst::IComponentHandler2*> (this);
            return kResultOk;
        }

        if (FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        {
            *obj = static_cast<Vst::IComponentHandler*> (this);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    Call describe (const char* what) const
    {
        Call call;
        call.what = what;

        const std::lock_guard<std::mutex> lock (mutex);

        if (! stateCall.empty() && std::this_thread::get_id() == stateCallThread)
            call.insideStateCall = stateCall;

        return call;
    }

    tresult record (const Call& call)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        recorded.push_back (call);
        return kResultOk;
    }

    mutable std::mutex mutex;
    std::vector<Call> recorded;
    std::string stateCall;
    std::thread::id stateCallThread;
    Vst::IEditController* controller = nullptr;
};

// The plug-in's module, its component and its edit controller, connected to each other as a host
// connects them.
class LoadedModule
{
public:
    LoadedModule()
    {
        if (! library.open (moduleBinary().getFullPathName()))
            return;

        using GetFactory = IPluginFactory* (PLUGIN_API*)();
        const auto getFactory = (GetFactory) library.getFunction ("GetPluginFactory");

        if (getFactory == nullptr || ! enterModule())
            return;

        factory = getFactory();

        for (int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
        {
            PClassInfo info;

            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0
                && factory->createInstance (info.cid, Vst::IComponent::iid, (void**) &component) == kResultOk)
                break;
        }

        TUID controllerId;

        if (component == nullptr || component->initialize (nullptr) != kResultOk
            || component->getControllerClassId (controllerId) != kResultOk
            || factory->createInstance (controllerId, Vst::IEditController::iid, (void**) &controller) != kResultOk
            || controller->initialize (nullptr) != kResultOk)
            return;

        component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint);
        controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint);

        if (componentPoint != nullptr && controllerPoint != nullptr)
            connected = componentPoint->connect (controllerPoint) == kResultOk && controllerPoint->connect (componentPoint) == kResultOk;
    }

    ~LoadedModule()
    {
        if (connected)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }

        for (auto* point : { componentPoint, controllerPoint })
            if (point != nullptr)
                point->release();

        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }

        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }

        if (factory != nullptr)
            factory->release();

        if (entered)
            if (const auto exit = (bool (*)()) library.getFunction (exitFunctionName))
                exit();
    }

    bool ready() const { return connected; }

    // The component's state as a host stores it.
    juce::MemoryBlock saveState() const
    {
        auto* stream = new MemoryStream();
        juce::MemoryBlock state;

        if (component->getState (stream) == kResultOk)
            state.append (stream->getData(), (size_t) stream->getSize());

        stream->release();
        return state;
    }

    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;

private:
    // The library a host loads: inside the bundle on Linux, the bundle itself on Windows.
    static juce::File moduleBinary()
    {
        const auto bundle = kol::host::defaultBundle();

        if (bundle.existsAsFile())
            return bundle;

        const auto found = bundle.getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so");
        return found.size() == 1 ? found[0] : juce::File();
    }

    bool enterModule()
    {
       #if JUCE_WINDOWS
        const auto entry = (bool (*)()) library.getFunction ("InitDll");
        entered = entry != nullptr && entry();
       #else
        const auto entry = (bool (*) (void*)) library.getFunction ("ModuleEntry");
        entered = entry != nullptr && entry (library.getNativeHandle());
       #endif
        return entered;
    }

   #if JUCE_WINDOWS
    static constexpr const char* exitFunctionName = "ExitDll";
   #else
    static constexpr const char* exitFunctionName = "ModuleExit";
   #endif

    juce::DynamicLibrary library;
    IPluginFactory* factory = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    bool entered = false, connected = false;

    JUCE_DECLARE_NON_COPYABLE (LoadedModule)
};

// A fresh stream over the saved state, as the host hands one to each state call.
struct StateStream
{
    explicit StateStream (const juce::MemoryBlock& state)
        : stream (new MemoryStream (const_cast<void*> (state.getData()), (TSize) state.getSize())) {}
    ~StateStream() { stream->release(); }

    MemoryStream* stream;
};

std::string describe (const std::vector<RecordingHandler::Call>& calls)
{
    std::string text;

    for (const auto& call : calls)
        text += call.what + " (flags " + std::to_string (call.flags) + (call.insideStateCall.empty() ? "" : ", inside " + call.insideStateCall) + ")\n";

    return text.empty() ? "none" : text;
}
} // namespace

TEST (HostStateCalls, RestoringAStateCallsTheHostBackOnlyAfterTheCallAndShowsTheRestoredValues)
{
    RecordingHandler handler; // outlives the plug-in, which may still be on its way to call it

    {
        LoadedModule module;
        ASSERT_TRUE (module.ready()) << "the built KOL.vst3 did not load as a VST3 module";
        handler.watch (module.controller);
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
        handler.during ("setComponentState", [&] { return module.controller->setComponentState (forController.stream); });

        // The controller holds the restored values as soon as the call has returned.
        for (const auto& setting : settings)
            EXPECT_NEAR (module.controller->getParamNormalized (vst3Id (setting.identifier)), setting.saved, 1.0e-6) << setting.identifier;

        // The host hears that the values changed once the plug-in's message thread has run (on Windows
        // the host's own, pumped here).
        const auto toldOfNewValues = [&handler]
        {
            for (const auto& call : handler.calls())
                if (call.what == "restartComponent" && (call.flags & Vst::kParamValuesChanged) != 0)
                    return true;

            return false;
        };

        EXPECT_TRUE (kol::test::pumpUntil (toldOfNewValues)) << "no restartComponent (kParamValuesChanged); calls:\n"
                                                              << describe (handler.calls());

        const auto calls = handler.calls();

        for (const auto& call : calls)
        {
            EXPECT_TRUE (call.insideStateCall.empty()) << call.what << " was called from inside the host's " << call.insideStateCall;

            if (call.what == "restartComponent" && (call.flags & Vst::kParamValuesChanged) != 0)
            {
                for (size_t i = 0; i < settings.size(); ++i)
                    EXPECT_NEAR (call.values[i], settings[i].saved, 1.0e-6) << settings[i].identifier << " when the host read it";
            }
        }

        // No call reads the controller while it goes.
        module.controller->setComponentHandler (nullptr);
    }
}
