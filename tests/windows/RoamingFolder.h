#pragma once

#include <juce_core/juce_core.h>

#include <windows.h>
#include <shlobj.h>

namespace kol::test
{
// The user's roaming application-data folder as Windows' known-folder API reports it; the tests
// compare the plug-in's own lookup with it.
inline juce::File knownRoamingAppDataFolder()
{
    PWSTR path = nullptr;
    juce::File folder;

    if (SUCCEEDED (SHGetKnownFolderPath (FOLDERID_RoamingAppData, 0, nullptr, &path)))
        folder = juce::File (juce::String (path));

    CoTaskMemFree (path);
    return folder;
}
} // namespace kol::test
