// A key event that Xlib read into its own queue during another call (a reply awaited, a paint's
// completion looked for) leaves the display connection unreadable: it must still be handled at
// once, by the framework's own event loop and by a host's run loop that calls the plug-in for its
// other descriptors, not when the next event happens to arrive. Real windows: run under xvfb-run -a.

#include "support/TestEnvironment.h"
#include "support/X11TestSupport.h"
#include "ui/DesktopWindow.h"

#include <gtest/gtest.h>

#if JUCE_LINUX

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <poll.h>

namespace
{
// Notes each key release it hears while it has the keyboard focus, and each time it paints (a paint
// makes the display send an event later, which would make the connection readable again).
struct KeyReleaseListener : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::darkgrey);
        ++paints;
    }

    KeyReleaseListener()
    {
        setWantsKeyboardFocus (true);
        setBounds (120, 120, 200, 120);
    }

    bool keyStateChanged (bool isKeyDown) override
    {
        releases += isKeyDown ? 0 : 1;
        return true;
    }

    bool keyPressed (const juce::KeyPress&) override { return true; }

    int releases = 0, paints = 0;
};

// A host's run loop: it polls the descriptors the framework registered and calls back for each one
// that is readable, the way a VST3 host calls a plug-in's onFDIsSet.
bool runAsAHostRunLoopUntil (const std::function<bool()>& condition, int deadlineMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMs;

    while (! condition())
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now >= deadline)
            return false;

        std::vector<pollfd> fds;

        for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            fds.push_back ({ fd, POLLIN, 0 });

        ::poll (fds.data(), (nfds_t) fds.size(), (int) juce::jmin<juce::uint32> (deadline - now, 50));

        for (const auto& ready : fds)
            if ((ready.revents & POLLIN) != 0)
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ready.fd);
    }

    return true;
}

enum class Loop { framework, host };

struct DisplayEventsReadAhead : ::testing::TestWithParam<Loop>
{
    void SetUp() override
    {
        kol::test::ui::showAsWindow (listener);
        listener.grabKeyboardFocus();
        ASSERT_TRUE (kol::test::pumpUntil ([this] { return listener.hasKeyboardFocus (false) && listener.paints > 0; }));
    }

    void TearDown() override
    {
        kol::test::setKeyDown ("a", false);
    }

    KeyReleaseListener listener;
};

TEST_P (DisplayEventsReadAhead, AKeyReleaseReadIntoXlibsQueueIsHandledWithoutAnotherEvent)
{
    // The key goes down and its press is handled.
    ASSERT_TRUE (kol::test::setKeyDown ("a", true));
    ASSERT_TRUE (kol::test::pumpUntil ([] { return juce::KeyPress::isKeyCurrentlyDown ('a'); }));
    ASSERT_TRUE (kol::test::pumpUntil ([] { return ! kol::test::displayHasUnreadInput(); }));
    const auto releasesBefore = listener.releases;

    // Its release arrives while this thread, the message thread, handles nothing; a query of the
    // pointer then reads it, and whatever came with it, into Xlib's queue. Nothing more arrives.
    ASSERT_TRUE (kol::test::setKeyDown ("a", false));
    ASSERT_TRUE (kol::test::waitForUnreadDisplayInput (kol::test::asyncDeadlineMs)) << "the key's release never reached the window";
    ASSERT_GT (kol::test::readDisplayInputAhead(), 0);
    ASSERT_FALSE (kol::test::displayHasUnreadInput());

    const auto released = [&] { return listener.releases > releasesBefore; };

    if (GetParam() == Loop::framework)
    {
        EXPECT_TRUE (kol::test::pumpUntil (released)) << "the framework's loop left the release in Xlib's queue";
    }
    else
    {
        // The host calls back for another descriptor: a message posted to the framework's queue.
        juce::MessageManager::callAsync ([] {});
        EXPECT_TRUE (runAsAHostRunLoopUntil (released, kol::test::asyncDeadlineMs)) << "the host's run loop left the release in Xlib's queue";
    }
}

INSTANTIATE_TEST_SUITE_P (DisplayEventsReadAhead, DisplayEventsReadAhead, ::testing::Values (Loop::framework, Loop::host),
                          [] (const auto& test) { return test.param == Loop::framework ? "FrameworkLoop" : "HostRunLoop"; });
} // namespace

#endif
