// The built KOL.vst3 sets up its preset folders in the user's application-data folder.

#include "HostedPlugin.h"

#include "state/AtomicFile.h"
#include "state/FactoryPresets.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (FactoryPresetHost, AHostedInstanceWritesTheFactoryPresetsAndTheManifest)
{
    const auto presets = kol::test::userAppDataFolder().getChildFile ("orlenk/KOL/Presets");
    // Deleting the whole preset tree first means only the plug-in load below can create the User
    // folder, the manifest and the factory files, so files left by an earlier run cannot satisfy
    // the checks.
    presets.deleteRecursively();

    juce::String error;
    const auto plugin = kol::host::loadVst3 (kol::host::defaultBundle(), 48000.0, 512, 2, error);
    ASSERT_NE (plugin, nullptr) << error;

    EXPECT_TRUE (presets.getChildFile ("User").isDirectory());
    // The manifest is compared as one exact string: each factory preset's path under Presets, in
    // sorted order, each line ending in a newline, the last one too.
    EXPECT_EQ (presets.getChildFile (kol::state::shippedPresetManifestName).loadFileAsString(),
               "Factory/Bass But Bigger.mur\nFactory/Bass Grind.mur\nFactory/Clanky Bass.mur\nFactory/Default.mur\n"
               "Factory/El Basico.mur\nFactory/Fat Snare.mur\nFactory/Guitar Presence.mur\nFactory/Huge Drum Rooms.mur\n"
               "Factory/Kick Click.mur\nFactory/Kick Drum Enlarger.mur\nFactory/Kolageddon.mur\nFactory/Low End Mess.mur\n"
               "Factory/Push Dem Mids.mur\nFactory/Rat Parade.mur\n");

    for (const auto& shipped : kol::state::makeShippedPresetList())
    {
        // The embedded data is looked up by the entry's fileName, but the file on disk is read at
        // its target, so both names of each entry are checked.
        const auto bytes = kol::state::findShippedPresetData (shipped.fileName);
        EXPECT_TRUE (kol::state::fileContentEquals (presets.getChildFile (shipped.target), bytes.getData(), bytes.getSize()))
            << shipped.target;
    }
}
