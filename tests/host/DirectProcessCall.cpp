/*
 * Drives a hosted VST3 plug-in's audio processor directly. The constructor takes the
 * IAudioProcessor from the JUCE instance's component. addChange gathers points into a fixed
 * parameter-change list, and process builds a transport context, bus buffers and ProcessData
 * around that list and calls the plug-in once. The list is handed over by pointer and emptied
 * after each call, so changes added before a call belong to that block only. The transport
 * advances by the block length only while playing, and the returned count covers heap calls made
 * during the process call alone.
 */
#include "DirectProcessCall.h"

#include "support/AllocationCounter.h"

// The header is wanted for the SDK's declarations only.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

namespace kol::test
{
using namespace Steinberg;

namespace
{
// Fixed storage: filling and reading the queues allocates nothing.
class PointQueue final : public Vst::IParamValueQueue
{
public:
    // A queue holds at most eight points; add refuses a ninth.
    static constexpr int maxPoints = 8;

    // Reuses the queue for another parameter by resetting the count; the old array contents are
    // simply overwritten later.
    void reset (Vst::ParamID newId)
    {
        id = newId;
        count = 0;
    }

    bool add (int32 offset, double value)
    {
        // When full, false is returned and the stored points stay as they are.
        if (count == maxPoints)
            return false;

        offsets[(size_t) count] = offset;
        values[(size_t) count] = value;
        ++count;
        return true;
    }

    // Every query gets no interface, with obj set to null.
    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // Counts are fixed at 1 because the queues live inside Changes and are never freed through
    // release.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return count; }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        // Indexes below zero or at count and beyond return kResultFalse and leave both outputs
        // unwritten.
        if (index < 0 || index >= count)
            return kResultFalse;

        sampleOffset = offsets[(size_t) index];
        value = values[(size_t) index];
        return kResultTrue;
    }

    // The plug-in cannot add points, because addPoint always fails.
    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

private:
    Vst::ParamID id = 0;
    int32 count = 0;
    std::array<int32, maxPoints> offsets {};
    std::array<double, maxPoints> values {};
};
} // namespace

struct DirectProcessCall::Changes final : public Vst::IParameterChanges
{
    static constexpr int maxParameters = 32;

    void add (Vst::ParamID id, int32 offset, double value)
    {
        // A linear search keeps all points of one parameter in one queue. For example, two changes
        // for id 5 give one queue holding two points.
        for (int i = 0; i < used; ++i)
            if (queues[(size_t) i].getParameterId() == id)
            {
                jassert (queues[(size_t) i].add (offset, value));
                return;
            }

        jassert (used < maxParameters);

        // Once all 32 queues are taken, a change for a further parameter is dropped.
        if (used < maxParameters)
        {
            auto& queue = queues[(size_t) used++];
            queue.reset (id);
            queue.add (offset, value);
        }
    }

    // Only the count is reset; each queue is reset again when it is next taken.
    void clear() { used = 0; }

    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getParameterCount() override { return used; }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < used ? &queues[(size_t) index] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

    std::array<PointQueue, maxParameters> queues;
    int used = 0;
};

DirectProcessCall::DirectProcessCall (juce::AudioPluginInstance& plugin)
    : changes (std::make_unique<Changes>()), sampleRate (plugin.getSampleRate())
{
    // Without platform data or an IAudioProcessor, audioProcessor stays null and isValid returns
    // false.
    if (auto* component = static_cast<Vst::IComponent*> (plugin.getPlatformSpecificData()))
    {
        Vst::IAudioProcessor* processor = nullptr;

        // The interface returned by queryInterface carries a reference, which the destructor
        // releases.
        if (component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor) == kResultOk)
            audioProcessor = processor;
    }
}

DirectProcessCall::~DirectProcessCall()
{
    if (audioProcessor != nullptr)
        static_cast<Vst::IAudioProcessor*> (audioProcessor)->release();
}

bool DirectProcessCall::isValid() const
{
    return audioProcessor != nullptr;
}

juce::int64 DirectProcessCall::vst3Id (juce::AudioProcessorParameter* parameter)
{
    // Only JUCE's hosted parameters carry a host id; its id string is read as an integer.
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
        return hosted->getParameterID().getLargeIntValue();

    return -1;
}

void DirectProcessCall::addChange (juce::int64 parameterId, int sampleOffset, double normalisedValue)
{
    changes->add ((Vst::ParamID) parameterId, (int32) sampleOffset, normalisedValue);
}

int DirectProcessCall::process (const float* const* inputs, float* const* outputs, int numChannels, int numSamples)
{
    Vst::ProcessContext context {};
    // Tempo, time signature and musical position are always marked valid, while kPlaying follows
    // setPlaying.
    context.state = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kTimeSigValid
                    | Vst::ProcessContext::kProjectTimeMusicValid | (playing ? Vst::ProcessContext::kPlaying : 0u);
    context.sampleRate = sampleRate;
    context.projectTimeSamples = samplePosition;
    context.tempo = 120.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    // Quarter notes at the fixed 120 bpm are seconds times two. For example, 96000 samples at
    // 48000 Hz give 2 s and 4.0 quarters.
    context.projectTimeMusic = (double) samplePosition / sampleRate * 2.0;

    Vst::AudioBusBuffers input {}, output {};
    input.numChannels = numChannels;
    input.channelBuffers32 = const_cast<Vst::Sample32**> (inputs);
    output.numChannels = numChannels;
    output.channelBuffers32 = const_cast<Vst::Sample32**> (outputs);

    Vst::ProcessData data;
    data.processMode = offline ? Vst::kOffline : Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    // One bus each way, both numChannels wide.
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = changes.get();
    data.processContext = &context;

    int heapCalls = 0;
    {
        // The counter is scoped to the single process call, so building the data above and
        // clearing the changes below are not counted.
        AllocationCounter counter;
        static_cast<Vst::IAudioProcessor*> (audioProcessor)->process (data);
        heapCalls = counter.count();
    }

    // The next block starts with no changes unless more are added.
    changes->clear();

    // A stopped transport keeps its position.
    if (playing)
        samplePosition += numSamples;

    return heapCalls;
}
} // namespace kol::test
