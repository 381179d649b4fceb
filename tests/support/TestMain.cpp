// Test entry point: every test runs with HOME and XDG_CONFIG_HOME in a private temporary folder
// and with JUCE's message manager initialised; a failed jassert fails the test it happens in.

#include "support/AssertionReporting.h"
#include "support/TestEnvironment.h"
#include "support/X11TestSupport.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    kol::test::failTestsOnAssertions();
    kol::test::isolateUserFolders();
    kol::test::createWindowManagerAtoms();
    auto result = 0;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    kol::test::removeIsolatedUserFolders();
    return kol::test::exitStatusOfRun (result);
}
