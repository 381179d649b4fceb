/*
 * Reads and writes the two-byte shortcut preference file and keeps the shared atomic word in step
 * with it. loadPreference accepts only "0\n" or "1\n" and then sets the word with the explicit
 * bit; savePreference changes the word before it touches the file, so the in-memory value holds
 * even when the write fails.
 */
#include "ui/shortcuts/ShortcutPreference.h"

#include "platform/SettingsLocation.h"
#include "state/AtomicFile.h"

namespace murUiShortcuts
{
juce::File getPreferenceFile (const juce::String& productName)
{
    return kol::platform::settingsFileOf (
        kol::platform::settingsFileOptions ("orlenk", "Rescale-" + productName + "-Shortcuts", "pref"));
}

bool loadPreference (PreferenceWord& word, const juce::String& productName)
{
    const auto file = getPreferenceFile (productName);

    if (file.getFullPathName().isEmpty())
        return false;

    juce::FileInputStream stream (file);

    if (stream.failedToOpen())
        return false;

    // Asking for three bytes makes a read of exactly two mean the file is exactly two bytes long.
    char bytes[3] = {};

    if (stream.read (bytes, (int) sizeof (bytes)) != 2 || bytes[1] != '\n' || (bytes[0] != '0' && bytes[0] != '1'))
        return false;

    // "1\n" gives 1 | 2 = 3, "0\n" gives 2.
    word.store ((bytes[0] == '1' ? enabledBit : 0u) | explicitBit);
    return true;
}

bool savePreference (PreferenceWord& word, const juce::File& preferenceFile, bool enabled)
{
    word.store ((enabled ? enabledBit : 0u) | explicitBit);

    if (! kol::presets::ensureParentFolder (preferenceFile))
        return false;

    const char bytes[2] = { enabled ? '1' : '0', '\n' };
    return kol::presets::writeFileAtomically (preferenceFile, bytes, sizeof (bytes))
           == kol::presets::AtomicWriteResult::written;
}
} // namespace murUiShortcuts
