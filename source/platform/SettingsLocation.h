#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace kol::platform
{
// Options of a settings file that lives in the maker's folder of the user's roaming
// application-data folder, beside the presets. JUCE's default-file rule puts the folder name under
// ~ on Linux; given the folder's full path it uses that path as it is on every system, so the
// folder name carries the full path. Empty when the user has no roaming folder.
juce::PropertiesFile::Options settingsFileOptions (const juce::String& makerFolder,
                                                   const juce::String& applicationName,
                                                   const juce::String& fileSuffix);

// The default file of such options; an invalid file when their folder is unknown, and then
// nothing must be read or written.
juce::File settingsFileOf (const juce::PropertiesFile::Options& options);
} // namespace kol::platform
