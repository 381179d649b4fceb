#pragma once

// The built KOL.vst3 used as a DAW uses a VST3 module directly: its factory, its component and its
// edit controller, connected to each other, with a component handler of the test's own that records
// every call made to it.

#include <juce_core/juce_core.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kol::test::direct
{
// The VST3 id that the plug-in gives a parameter: the hash of its string id, top bit cleared.
Steinberg::Vst::ParamID vst3Id (const char* identifier);

// A host's component handler that notes each call: its thread, whether a state call of the host's
// was still running on that thread (a call back into the host from inside its own call), and for a
// restart that says the values changed, what the controller then reported for the watched ids.
class RecordingHandler final : public Steinberg::Vst::IComponentHandler,
                               public Steinberg::Vst::IComponentHandler2
{
public:
    struct Call
    {
        std::string what;
        Steinberg::int32 flags = 0;
        std::thread::id thread;
        std::string insideStateCall; // empty when none of this thread was running
        std::vector<double> values;  // of the watched ids, for restarts with kParamValuesChanged
    };

    void watch (Steinberg::Vst::IEditController* controllerToRead, std::vector<Steinberg::Vst::ParamID> ids);

    // Runs one of the host's state calls, noting it for the calls that arrive meanwhile.
    template <typename StateCall>
    Steinberg::tresult during (const char* name, StateCall&& call)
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

    std::vector<Call> calls() const;
    void forget();

    // A restart with kParamValuesChanged has arrived.
    bool toldOfNewValues() const;

    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;
    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override;
    Steinberg::tresult PLUGIN_API setDirty (Steinberg::TBool) override;
    Steinberg::tresult PLUGIN_API requestOpenEditor (Steinberg::FIDString) override;
    Steinberg::tresult PLUGIN_API startGroupEdit() override;
    Steinberg::tresult PLUGIN_API finishGroupEdit() override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override  { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Call describe (const char* what) const;
    Steinberg::tresult record (const Call& call);

    mutable std::mutex mutex;
    std::vector<Call> recorded;
    std::string stateCall;
    std::thread::id stateCallThread;
    Steinberg::Vst::IEditController* controller = nullptr;
    std::vector<Steinberg::Vst::ParamID> watched;
};

// Each call, one a line, for failure messages.
std::string describe (const std::vector<RecordingHandler::Call>& calls, std::thread::id hostThread);

// The plug-in's module, its component and its edit controller, connected to each other as a host
// connects them.
class LoadedModule
{
public:
    LoadedModule();
    ~LoadedModule();

    bool ready() const { return connected; }

    // The component's state as a host stores it.
    juce::MemoryBlock saveState() const;

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;

private:
    bool enterModule();

    juce::DynamicLibrary library;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    bool entered = false, connected = false;

    JUCE_DECLARE_NON_COPYABLE (LoadedModule)
};

// A fresh stream over a saved state, as the host hands one to each state call.
struct StateStream
{
    explicit StateStream (const juce::MemoryBlock& state);
    ~StateStream();

    Steinberg::MemoryStream* stream;

    JUCE_DECLARE_NON_COPYABLE (StateStream)
};
} // namespace kol::test::direct
