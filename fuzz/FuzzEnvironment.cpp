#include "FuzzEnvironment.h"

#include <cstdio>
#include <cstdlib>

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
void restore (KolAudioProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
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

// The host state every input starts from: the fresh processor's, saved after one restore (which
// gives both slots a blob and a baseline), with its round trip checked once.
const juce::MemoryBlock& knownState()
{
    static const juce::MemoryBlock* state = []
    {
        auto& processor = sharedProcessor();
        juce::MemoryBlock fresh;
        processor.getStateInformation (fresh);
        restore (processor, fresh);

        auto* known = new juce::MemoryBlock (checkRoundTrip (processor));
        restore (processor, *known);
        return known;
    }();

    return *state;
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
    processor.setStateInformation (data, (int) juce::jmin (size, (std::size_t) 0x7fffffff));

    // A restore that changes anything raises the poller (nothing else runs it here). Without a
    // request the input was refused and the processor still holds the known state.
    if (! poller.hasPendingRequest())
        return;

    // The next input starts from the known state again (slots, names, dirty marks, baselines,
    // bypass and shortcut flag all travel in the document), so every finding replays alone.
    if (checkRoundTrip (processor) != known)
        restore (processor, known);
}
} // namespace kol::fuzz
