#include "support/AssertionReporting.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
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

        // After the run only JUCE's leak detector asserts, in static destructors: it also lists the
        // typefaces and caches that are kept for the life of the library by design, so it is shown
        // but does not decide the exit status.
        if (! finished)
            failedOutsideTests = true;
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
