// Builds with JUCE's assertions (KOL_ASSERTIONS) must turn a failed jassert into a test failure.

#include <juce_core/juce_core.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST (AssertionReporting, FailedJassertFailsTheRunningTest)
{
   #if JUCE_DEBUG && JUCE_LOG_ASSERTIONS
    EXPECT_NONFATAL_FAILURE (jassertfalse, "JUCE Assertion failure");
    EXPECT_NONFATAL_FAILURE ({ const auto index = 2; jassert (index < 2); }, "JUCE Assertion failure");
   #else
    GTEST_SKIP() << "assertions are compiled out of this build";
   #endif
}
