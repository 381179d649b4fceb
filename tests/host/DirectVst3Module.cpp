/*
 * Loads the plug-in's module binary directly and builds what a host builds from it: the factory,
 * the first audio-effect component, its edit controller, and a two-way link between their
 * connection points. Teardown undoes these steps in reverse and calls the module's exit function
 * only if entry succeeded. RecordingHandler keeps, under one mutex, a list of every call made to
 * it, with the calling thread and the host state call running on that thread. For value-change
 * restarts it also keeps the controller's values for the watched ids. saveState and StateStream
 * carry component state out of and into memory streams.
 */
#include "DirectVst3Module.h"

#include "HostedPlugin.h"

using namespace Steinberg;

namespace kol::test::direct
{
Vst::ParamID vst3Id (const char* identifier)
{
    // The 32-bit string hash is read as unsigned and bit 31 is cleared, so the id is never
    // negative as an int32. For example, a hash of -1 (0xffffffff) gives 0x7fffffff.
    return (Vst::ParamID) ((juce::uint32) juce::String (identifier).hashCode() & 0x7fffffffu);
}

//==============================================================================
void RecordingHandler::watch (Vst::IEditController* controllerToRead, std::vector<Vst::ParamID> ids)
{
    // Replacing both under the lock keeps a restart on another thread from seeing a half-changed
    // pair.
    const std::lock_guard<std::mutex> lock (mutex);
    controller = controllerToRead;
    watched = std::move (ids);
}

std::vector<RecordingHandler::Call> RecordingHandler::calls() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Returns a copy that the caller can read while calls keep arriving.
    return recorded;
}

void RecordingHandler::forget()
{
    const std::lock_guard<std::mutex> lock (mutex);
    recorded.clear();
}

bool RecordingHandler::toldOfNewValues() const
{
    // Scans a snapshot, so the lock is not held during the loop.
    for (const auto& call : calls())
        if (call.what == "restartComponent" && (call.flags & Vst::kParamValuesChanged) != 0)
            return true;

    return false;
}

tresult PLUGIN_API RecordingHandler::restartComponent (int32 flags)
{
    auto call = describe ("restartComponent");
    call.flags = flags;

    // Only restarts flagged kParamValuesChanged read values; other restarts record an empty list.
    if ((flags & Vst::kParamValuesChanged) != 0)
    {
        std::vector<Vst::ParamID> ids;
        Vst::IEditController* toRead = nullptr;

        {
            // The ids and the controller are copied under the lock, and getParamNormalized runs
            // after it is released. A controller that calls back into this handler therefore never
            // meets the non-recursive mutex already held.
            const std::lock_guard<std::mutex> lock (mutex);
            ids = watched;
            toRead = controller;
        }

        for (const auto id : ids)
            call.values.push_back (toRead != nullptr ? toRead->getParamNormalized (id) : -1.0);
    }

    return record (call);
}

// These calls record only their name, thread and state call; their arguments are not kept.
tresult PLUGIN_API RecordingHandler::beginEdit (Vst::ParamID)                    { return record (describe ("beginEdit")); }
tresult PLUGIN_API RecordingHandler::performEdit (Vst::ParamID, Vst::ParamValue) { return record (describe ("performEdit")); }
tresult PLUGIN_API RecordingHandler::endEdit (Vst::ParamID)                      { return record (describe ("endEdit")); }
tresult PLUGIN_API RecordingHandler::setDirty (TBool)                            { return record (describe ("setDirty")); }
tresult PLUGIN_API RecordingHandler::requestOpenEditor (FIDString)               { return record (describe ("requestOpenEditor")); }
tresult PLUGIN_API RecordingHandler::startGroupEdit()                            { return record (describe ("startGroupEdit")); }
tresult PLUGIN_API RecordingHandler::finishGroupEdit()                           { return record (describe ("finishGroupEdit")); }

tresult PLUGIN_API RecordingHandler::queryInterface (const TUID iid, void** obj)
{
    // IComponentHandler2 gets its own base pointer, while IComponentHandler and FUnknown share the
    // first base.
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

RecordingHandler::Call RecordingHandler::describe (const char* what) const
{
    Call call;
    call.what = what;
    // The name and thread need no lock; only the state-call fields are shared.
    call.thread = std::this_thread::get_id();

    const std::lock_guard<std::mutex> lock (mutex);

    // A call counts as inside a state call only on the thread that started that state call; calls
    // from other threads meanwhile get an empty name.
    if (! stateCall.empty() && call.thread == stateCallThread)
        call.insideStateCall = stateCall;

    return call;
}

tresult RecordingHandler::record (const Call& call)
{
    const std::lock_guard<std::mutex> lock (mutex);
    recorded.push_back (call);
    return kResultOk;
}

std::string describe (const std::vector<RecordingHandler::Call>& calls, std::thread::id hostThread)
{
    std::string text;

    // Each call gives one line, for example "restartComponent (flags 1, on the host's thread,
    // inside setState)".
    for (const auto& call : calls)
        text += call.what + " (flags " + std::to_string (call.flags)
              + (call.thread == hostThread ? ", on the host's thread" : ", on another thread")
              + (call.insideStateCall.empty() ? "" : ", inside " + call.insideStateCall) + ")\n";

    // An empty list reads as "none".
    return text.empty() ? "none" : text;
}

//==============================================================================
namespace
{
// The library a host loads: inside the bundle on Linux, the bundle itself on Windows.
juce::File moduleBinary()
{
    const auto bundle = kol::host::defaultBundle();

    // A bundle that is itself a file is loaded as it is; otherwise the single .so found anywhere
    // under Contents is used.
    if (bundle.existsAsFile())
        return bundle;

    const auto found = bundle.getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so");
    // Zero or several matches give an empty File.
    return found.size() == 1 ? found[0] : juce::File();
}

#if JUCE_WINDOWS
constexpr const char* exitFunctionName = "ExitDll";
#else
constexpr const char* exitFunctionName = "ModuleExit";
#endif
} // namespace

LoadedModule::LoadedModule()
{
    // Every early return leaves connected false, so ready() is false, and the destructor releases
    // only what was obtained.
    if (! library.open (moduleBinary().getFullPathName()))
        return;

    using GetFactory = IPluginFactory* (PLUGIN_API*) ();
    const auto getFactory = (GetFactory) library.getFunction ("GetPluginFactory");

    // The module is entered before its factory is requested.
    if (getFactory == nullptr || ! enterModule())
        return;

    factory = getFactory();

    // The loop stops at the first class in the audio-effect category that creates an IComponent;
    // if none does, component stays null.
    for (int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
    {
        PClassInfo info;

        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0
            && factory->createInstance (info.cid, Vst::IComponent::iid, (void**) &component) == kResultOk)
            break;
    }

    TUID controllerId;

    // Both parts are initialised without a host context. Any failing step returns before the
    // connection points are queried.
    if (component == nullptr || component->initialize (nullptr) != kResultOk
        || component->getControllerClassId (controllerId) != kResultOk
        || factory->createInstance (controllerId, Vst::IEditController::iid, (void**) &controller) != kResultOk
        || controller->initialize (nullptr) != kResultOk)
        return;

    // Each side connects to the other, and ready() is true only if both connects succeed.
    component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint);
    controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint);

    if (componentPoint != nullptr && controllerPoint != nullptr)
        connected = componentPoint->connect (controllerPoint) == kResultOk && controllerPoint->connect (componentPoint) == kResultOk;
}

LoadedModule::~LoadedModule()
{
    // Disconnecting comes before any release and mirrors the two connects.
    if (connected)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }

    // Release runs in reverse of creation: connection points, controller, component, factory, then
    // the module's exit.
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

    // Exit runs only when entry succeeded.
    if (entered)
        if (const auto exit = (bool (*)()) library.getFunction (exitFunctionName))
            exit();
}

juce::MemoryBlock LoadedModule::saveState() const
{
    // The SDK stream is reference counted, so it is released below rather than deleted.
    auto* stream = new MemoryStream();
    juce::MemoryBlock state;

    // If getState fails, the returned block is empty.
    if (component->getState (stream) == kResultOk)
        state.append (stream->getData(), (size_t) stream->getSize());

    stream->release();
    return state;
}

bool LoadedModule::enterModule()
{
   #if JUCE_WINDOWS
    // Windows exports InitDll, which takes no argument; other platforms export ModuleEntry, which
    // is given the library's native handle.
    const auto entry = (bool (*)()) library.getFunction ("InitDll");
    entered = entry != nullptr && entry();
   #else
    const auto entry = (bool (*) (void*)) library.getFunction ("ModuleEntry");
    entered = entry != nullptr && entry (library.getNativeHandle());
   #endif
    return entered;
}

//==============================================================================
StateStream::StateStream (const juce::MemoryBlock& state)
    : stream (new MemoryStream (const_cast<void*> (state.getData()), (TSize) state.getSize())) {}

StateStream::~StateStream()
{
    // Drops the reference the stream was created with.
    stream->release();
}
} // namespace kol::test::direct
