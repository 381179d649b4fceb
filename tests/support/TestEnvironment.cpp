#include "support/TestEnvironment.h"

#include <cstdlib>

namespace kol::test
{
namespace
{
juce::File& homeFolder()
{
    static juce::File folder;
    return folder;
}
} // namespace

void isolateUserFolders()
{
    auto& home = homeFolder();
    home = juce::File::createTempFile ("kol-test-home");
    home.createDirectory();
    const auto config = home.getChildFile (".config");
    config.createDirectory();

    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
}

void removeIsolatedUserFolders()
{
    if (homeFolder().isDirectory())
        homeFolder().deleteRecursively();
}

juce::File isolatedHome()
{
    return homeFolder();
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace kol::test
