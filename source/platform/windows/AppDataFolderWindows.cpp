/*
 * Asks the shell for the roaming folder without creating it; a failed call, an empty path or a
 * relative path gives an invalid file.
 */
#include "platform/AppDataFolder.h"

#include <windows.h>
#include <shlobj.h>

namespace kol::platform
{
juce::File roamingAppDataFolder()
{
    WCHAR path[MAX_PATH + 1] = {};

    if (! SHGetSpecialFolderPathW (nullptr, path, CSIDL_APPDATA, FALSE) || path[0] == 0)
        return {};

    const juce::String folder (path);
    return juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File();
}
} // namespace kol::platform
