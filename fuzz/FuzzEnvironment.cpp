#include "FuzzEnvironment.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kol::fuzz
{
namespace
{
void isolateUserFolders()
{
    const auto home = juce::File::createTempFile ("kol-fuzz-home");
    home.getChildFile (".config").createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
}
} // namespace

KolAudioProcessor& sharedProcessor()
{
    // Never destroyed (the run ends with the process), but kept reachable for the leak checker.
    static juce::ScopedJuceInitialiser_GUI* initialiser = []
    {
        isolateUserFolders();
        return new juce::ScopedJuceInitialiser_GUI();
    }();
    static KolAudioProcessor* processor = new KolAudioProcessor();
    juce::ignoreUnused (initialiser);

    return *processor;
}

namespace
{
void restore (KolAudioProcessor& processor, const void* data, std::size_t size)
{
    processor.setStateInformation (data, (int) juce::jmin (size, (std::size_t) 0x7fffffff));
}

void restore (KolAudioProcessor& processor, const juce::MemoryBlock& state)
{
    restore (processor, state.getData(), state.getSize());
}

// Whatever the processor holds saves, and restores again with the same active slot. Answers the
// saved state.
juce::MemoryBlock checkRoundTrip (KolAudioProcessor& processor)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    require (saved.getSize() > 0, "a state is always saved");

    const auto activeBefore = processor.getActiveSlot();
    restore (processor, saved);
    require (processor.getActiveSlot() == activeBefore, "a saved state restores its active slot");

    juce::MemoryBlock slotState;
    require (processor.getSlotState (activeBefore, slotState), "the active slot can always be read");
    return saved;
}

// The state every input starts from: the fresh processor's host state, saved after one restore
// (which gives both slots a blob and a baseline) with its round trip checked once, and the
// parameters' values that it leaves, in the processor's order.
struct KnownState
{
    juce::MemoryBlock document;
    std::vector<float> parameterValues;
};

const KnownState& knownState()
{
    static const KnownState* state = []
    {
        auto& processor = sharedProcessor();
        juce::MemoryBlock fresh;
        processor.getStateInformation (fresh);
        restore (processor, fresh);

        auto* known = new KnownState { checkRoundTrip (processor), {} };
        restore (processor, known->document);

        for (auto* parameter : processor.getParameters())
            known->parameterValues.push_back (parameter->getValue());

        return known;
    }();

    return *state;
}

// An accepted restore replaces everything the processor keeps (slots, names, dirty marks,
// baselines, active slot, shortcut flag and the parameter tree) except the bypass when the
// document has none; which parameters it changes, and so writes back into the tree as they are
// stored, depends on their values before it. So the next input starts from the known state once
// the parameters have the known values again, written back, without restoring the whole state.
void putBackKnownParameterValues (KolAudioProcessor& processor, const std::vector<float>& values)
{
    const auto& parameters = processor.getParameters();

    for (int i = 0; i < parameters.size(); ++i)
        if (parameters[i]->getValue() != values[(size_t) i])
            parameters[i]->setValueNotifyingHost (values[(size_t) i]);

    processor.getParameterTree().copyState();
}

// Every so often an accepted input is restored again from the whole known state: it must save the
// same document as from the state that the cheap put-back left, or a finding would not replay alone.
void checkRestoreIsWhole (KolAudioProcessor& processor, const KnownState& known,
                          const void* data, std::size_t size, const juce::MemoryBlock& saved)
{
    static std::uint64_t acceptedInputs = 0;

    if (acceptedInputs++ % 128 != 0)
        return;

    restore (processor, known.document);
    restore (processor, data, size);

    juce::MemoryBlock again;
    processor.getStateInformation (again);
    require (again == saved, "an accepted restore saves the same after the put-back as after the whole known state");
}
} // namespace

void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "Invariant broken: %s\n", what);
        std::abort();
    }
}

void restoreStateAndCheck (const void* data, std::size_t size)
{
    auto& processor = sharedProcessor();
    const auto& known = knownState();
    auto& poller = processor.getPoller();

    poller.cancelRequest();
    restore (processor, data, size);

    // A restore that changes anything raises the poller (nothing else runs it here). Without a
    // request the input was refused and the processor is as the input found it.
    if (poller.hasPendingRequest())
    {
        const auto saved = checkRoundTrip (processor);
        checkRestoreIsWhole (processor, known, data, size, saved);
        putBackKnownParameterValues (processor, known.parameterValues);
    }

    // The names that only this input used leave the framework's identifier pool, so that an input
    // allocates no more than it frees and libFuzzer's leak check runs only for a real leak.
    juce::StringPool::getGlobalPool().garbageCollect();
}
} // namespace kol::fuzz
