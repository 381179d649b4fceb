/*
 * Gives the test process a private temporary home folder and helpers that wait on JUCE's message
 * loop. isolateUserFolders creates the folder, keeps it in a function-local static, and points
 * HOME and XDG_CONFIG_HOME at it and at its .config child. The other folder functions read that
 * static, so they give an empty File until isolateUserFolders has run. Every pump helper goes
 * through pumpUntil, which runs the dispatch loop in 5 ms steps until its own condition holds or
 * the deadline passes.
 */
#include "support/TestEnvironment.h"

#include <atomic>
#include <cstdlib>
#include <memory>

#if JUCE_WINDOWS
 #include <windows.h>
 #include <shlobj.h>
#endif

namespace kol::test
{
namespace
{
juce::File& homeFolder()
{
    // An empty File until isolateUserFolders assigns it, so calling removeIsolatedUserFolders
    // earlier finds no directory and does nothing.
    static juce::File folder;
    return folder;
}

void setEnvironment (const char* name, const juce::File& folder)
{
   #if JUCE_WINDOWS
    _putenv_s (name, folder.getFullPathName().toRawUTF8());
   #else
    ::setenv (name, folder.getFullPathName().toRawUTF8(), 1);
   #endif
}
} // namespace

void isolateUserFolders()
{
    auto& home = homeFolder();
    // createTempFile only picks a unique name in the temporary folder; the next line creates the
    // directory.
    home = juce::File::createTempFile ("kol-test-home");
    home.createDirectory();
    const auto config = home.getChildFile (".config");
    config.createDirectory();

    setEnvironment ("HOME", home);
    setEnvironment ("XDG_CONFIG_HOME", config);
}

void removeIsolatedUserFolders()
{
    if (homeFolder().isDirectory())
        homeFolder().deleteRecursively();
}

juce::File isolatedHome()
{
    return homeFolder();
}

juce::File userAppDataFolder()
{
   #if JUCE_WINDOWS
    PWSTR path = nullptr;
    juce::File folder;

    if (SUCCEEDED (SHGetKnownFolderPath (FOLDERID_RoamingAppData, 0, nullptr, &path)))
        folder = juce::File (juce::String (path));

    CoTaskMemFree (path);
    return folder;
   #else
    // The same .config folder that XDG_CONFIG_HOME points to.
    return homeFolder().getChildFile (".config");
   #endif
}

::testing::AssertionResult pumpUntil (const std::function<bool()>& condition, int deadlineMs)
{
    // The counter is unsigned 32-bit, so the subtraction below stays correct even if the counter
    // wraps during the wait.
    const auto start = juce::Time::getMillisecondCounter();

    // The condition is checked before any pumping, so one that already holds succeeds at once
    // without running the loop.
    while (! condition())
    {
        const auto waited = juce::Time::getMillisecondCounter() - start;

        // With the 30000 ms default, this fails on the first check after more than 30 s have
        // passed.
        if (waited > (juce::uint32) deadlineMs)
            return ::testing::AssertionFailure() << "still not true after waiting " << waited << " ms";

        pumpMessages (5);
    }

    return ::testing::AssertionSuccess();
}

::testing::AssertionResult pumpPostedMessages()
{
    // Shared ownership keeps the flag alive for the posted call even if pumpUntil gives up and
    // returns before the call is delivered.
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    // Posted messages are delivered in order, so by the time the marker runs, every message posted
    // before it has run too.
    return pumpUntil ([delivered] { return delivered->load(); });
}

::testing::AssertionResult pumpTimerTicks (int ticks, int intervalMs)
{
    struct TickCounter : juce::Timer
    {
        void timerCallback() override { ++count; }
        int count = 0;
    };

    TickCounter counter;
    counter.startTimer (intervalMs);
    // The counter lives until pumpUntil returns, and its destructor then stops the timer.
    return pumpUntil ([&counter, ticks] { return counter.count >= ticks; });
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace kol::test
