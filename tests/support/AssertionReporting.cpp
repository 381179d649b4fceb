#include "support/AssertionReporting.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>

namespace kol::test
{
namespace
{
std::atomic<bool> failedOutsideTests { false };

class FailingAssertionLogger final : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override
    {
        std::cerr << message << std::endl;

        if (! message.startsWith ("JUCE Assertion failure"))
            return;

        if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
        {
            ADD_FAILURE() << message;
            return;
        }

        failedOutsideTests = true;

        // Once the exit status is decided (the leak detector runs in static destructors, after
        // main) only ending the process at once can still report it.
        if (finished)
            std::_Exit (EXIT_FAILURE);
    }

    std::atomic<bool> finished { false };
};

FailingAssertionLogger& logger()
{
    // Never destroyed: static destructors may still assert.
    static auto* instance = new FailingAssertionLogger();
    return *instance;
}
} // namespace

void failTestsOnAssertions()
{
    juce::Logger::setCurrentLogger (&logger());
}

int exitStatusOfRun (int testResult)
{
    logger().finished = true;
    return testResult != 0 || failedOutsideTests ? 1 : 0;
}
} // namespace kol::test
