// Test entry point: every test runs with HOME and XDG_CONFIG_HOME in a private temporary folder
// and with JUCE's message manager initialised.

#include "support/TestEnvironment.h"
#include "support/X11TestSupport.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    kol::test::isolateUserFolders();
    kol::test::createWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();
    kol::test::removeIsolatedUserFolders();
    return result;
}
