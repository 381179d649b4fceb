#pragma once

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <functional>

namespace kol::test
{
// Points HOME and XDG_CONFIG_HOME at a fresh temporary folder for the whole test process.
void isolateUserFolders();
void removeIsolatedUserFolders();

// The temporary HOME of this process.
juce::File isolatedHome();

// The user's roaming application-data folder as the system reports it: the temporary
// XDG_CONFIG_HOME on Linux, the roaming known folder on Windows (the Wine prefix's under Wine).
juce::File userAppDataFolder();

// ThreadSanitizer's build runs many times slower: the longest stress loops run fewer rounds there.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool underThreadSanitizer = true;
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer)
inline constexpr bool underThreadSanitizer = true;
 #else
inline constexpr bool underThreadSanitizer = false;
 #endif
#else
inline constexpr bool underThreadSanitizer = false;
#endif

// How long a test waits for asynchronous work before it fails: seconds, enough for a sanitizer
// build on a busy two-core machine.
inline constexpr int asyncDeadlineMs = 30000;

// Runs the message loop until the condition holds. Fails, saying how long it waited, when the
// deadline passes first. Use it as ASSERT_TRUE (pumpUntil (...)) before checking what the
// asynchronous work did.
[[nodiscard]] ::testing::AssertionResult pumpUntil (const std::function<bool()>& condition,
                                                    int deadlineMs = asyncDeadlineMs);

// Runs the message loop until a marker posted now has been delivered: every message posted before
// the call (async calls, async updates, posted closes) has run by then.
[[nodiscard]] ::testing::AssertionResult pumpPostedMessages();

// Runs the message loop until a timer of its own has fired the given number of times: timers of
// the same interval started before it have had as many turns. To show that periodic work does NOT
// do something.
[[nodiscard]] ::testing::AssertionResult pumpTimerTicks (int ticks, int intervalMs = 16);

// Runs the message loop for a fixed time. Only to show that something does NOT happen, after the
// work that would cause it has provably run (pumpUntil, pumpPostedMessages); never to wait for work.
void pumpMessages (int milliseconds);
} // namespace kol::test
