#pragma once

namespace kol::test
{
// Routes JUCE's assertion messages (builds with JUCE_LOG_ASSERTIONS) to a logger that fails the
// running test, or, outside any test (the leak detector at exit), the whole run.
void failTestsOnAssertions();

// The process's exit status: failed when a test failed or an assertion failed outside the tests.
// Any assertion after this call ends the process with a failure status.
int exitStatusOfRun (int testResult);
} // namespace kol::test
