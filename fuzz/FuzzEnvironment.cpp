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
} // namespace kol::fuzz
