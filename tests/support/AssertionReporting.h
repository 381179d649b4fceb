#pragma once

namespace kol::test
{
// Routes JUCE's assertion messages (builds with JUCE_LOG_ASSERTIONS) to a logger that fails the
// running test, or, outside any test but before the run ends, the whole run.
void failTestsOnAssertions();

// The process's exit status: failed when a test failed or an assertion failed outside the tests.
// Assertions after this call (the leak detector at exit) are only shown.
int exitStatusOfRun (int testResult);
} // namespace kol::test
