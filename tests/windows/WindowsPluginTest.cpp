// A Windows host loads the library inside the bundle, not the bundle folder.

#include "HostedPlugin.h"

#include <gtest/gtest.h>

// Checks that the library path lies in Contents/x86_64-win of the bundle, then loads it at 48 kHz,
// 512-sample blocks and two channels and expects 14 parameters.
TEST (WindowsPlugin, LoadsTheLibraryInsideTheBundle)
{
    const auto library = kol::host::defaultBundle();
    ASSERT_TRUE (library.existsAsFile()) << library.getFullPathName();
    EXPECT_EQ (library.getFileName(), "KOL.vst3");
    EXPECT_EQ (library.getParentDirectory().getFileName(), "x86_64-win");
    EXPECT_EQ (library.getParentDirectory().getParentDirectory().getFileName(), "Contents");

    juce::String error;
    const auto plugin = kol::host::loadVst3 (library, 48000.0, 512, 2, error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->getName(), "KOL");
    EXPECT_EQ (plugin->getParameters().size(), 14);
}
