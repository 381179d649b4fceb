// Windows' file system ignores letter case: a manifest line that names a delivered preset in other
// letters is the delivered file itself and must never delete it.

#include "state/PresetManager.h"

#include <gtest/gtest.h>

TEST (WindowsFactoryPresets, ManifestLinesDifferingOnlyInCaseKeepTheDeliveredFiles)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("kol-case-manifest", "", false);
    ASSERT_TRUE (root.createDirectory());
    const juce::ScopeGuard removeRoot { [&] { root.deleteRecursively(); } };

    const auto stale = root.getChildFile ("Factory/Old.mur");
    ASSERT_TRUE (stale.getParentDirectory().createDirectory());
    ASSERT_TRUE (stale.replaceWithText ("stale"));
    ASSERT_TRUE (root.getChildFile (kol::state::shippedPresetManifestName)
                     .replaceWithText ("Factory/default.mur\nFACTORY/KICK CLICK.MUR\nfactory/Rat Parade.mur\nFactory/Old.mur\n"));

    const auto sync = PresetManager::syncShippedPresets (root, kol::state::makeShippedPresetList());

    EXPECT_EQ (sync.failed, 0);
    EXPECT_EQ (sync.deleteFailed, 0);
    EXPECT_TRUE (sync.manifestWritten);

    for (const auto* name : { "Default.mur", "Kick Click.mur", "Rat Parade.mur" })
        EXPECT_TRUE (root.getChildFile ("Factory").getChildFile (name).existsAsFile()) << name;

    EXPECT_FALSE (stale.exists()) << "a line naming a file that is no longer delivered still deletes it";
}
