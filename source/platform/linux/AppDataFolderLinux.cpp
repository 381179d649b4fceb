/*
 * Takes $XDG_CONFIG_HOME when it holds an absolute path, else $HOME/.config when $HOME does; an
 * unset, empty or relative variable is skipped, and with neither the result is an invalid file.
 */
#include "platform/AppDataFolder.h"

#include <cstdlib>

namespace kol::platform
{
namespace
{
juce::File absoluteFolderFromEnvironment (const char* name)
{
    const char* value = std::getenv (name);

    if (value == nullptr || *value == 0 || ! juce::File::isAbsolutePath (value))
        return {};

    return juce::File (value);
}
} // namespace

juce::File roamingAppDataFolder()
{
    if (auto config = absoluteFolderFromEnvironment ("XDG_CONFIG_HOME"); config != juce::File())
        return config;

    if (auto home = absoluteFolderFromEnvironment ("HOME"); home != juce::File())
        return home.getChildFile (".config");

    return {};
}
} // namespace kol::platform
