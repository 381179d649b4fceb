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
    processor.setStateInformation (data, (int) juce::jmin (size, (std::size_t) 0x7fffffff));

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    require (saved.getSize() > 0, "a state is always saved");

    const auto activeBefore = processor.getActiveSlot();
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    require (processor.getActiveSlot() == activeBefore, "a saved state restores its active slot");

    juce::MemoryBlock slotState;
    require (processor.getSlotState (activeBefore, slotState), "the active slot can always be read");
}
} // namespace kol::fuzz
