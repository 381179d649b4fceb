/*
 * Builds per-user XML properties options that save three seconds after a change, and resolves
 * their default file only when the folder name is an absolute path.
 */
#include "platform/SettingsLocation.h"

#include "platform/AppDataFolder.h"

namespace kol::platform
{
juce::PropertiesFile::Options settingsFileOptions (const juce::String& makerFolder,
                                                   const juce::String& applicationName,
                                                   const juce::String& fileSuffix)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = fileSuffix;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    // Without a roaming folder, folderName stays empty, which settingsFileOf then turns into an
    // invalid file.
    if (const auto base = roamingAppDataFolder(); base.getFullPathName().isNotEmpty())
        options.folderName = base.getChildFile (makerFolder).getFullPathName();

    return options;
}

juce::File settingsFileOf (const juce::PropertiesFile::Options& options)
{
    // Keeps JUCE's default-file rule from resolving an empty or relative folder name on its own.
    if (! juce::File::isAbsolutePath (options.folderName))
        return {};

    return options.getDefaultFile();
}
} // namespace kol::platform
