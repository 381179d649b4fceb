// The framework's timed message loop (MessageManager::runDispatchLoopUntil), for the tests and tools
// only: JUCE is compiled without modal loops for the plug-in, which must never block in a nested
// message loop. The body is the framework's own for platforms that dispatch through
// dispatchNextMessageOnSystemQueue (Linux and Windows).

#include <juce_events/juce_events.h>

#if ! JUCE_MODAL_LOOPS_PERMITTED
 #error "Build this file with JUCE_MODAL_LOOPS_PERMITTED=1"
#endif

#if JUCE_MAC || JUCE_IOS || JUCE_ANDROID
 #error "Only the Linux and Windows message loops are provided here"
#endif

namespace juce
{
// Defined by the platform's messaging code inside the framework.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);

bool MessageManager::runDispatchLoopUntil (int millisecondsToRunFor)
{
    jassert (isThisTheMessageThread()); // must only be called by the message thread

    const auto endTime = Time::currentTimeMillis() + millisecondsToRunFor;

    while (quitMessageReceived.get() == 0)
    {
        JUCE_TRY
        {
            if (! dispatchNextMessageOnSystemQueue (millisecondsToRunFor >= 0))
                Thread::sleep (1);
        }
        JUCE_CATCH_EXCEPTION

        if (millisecondsToRunFor >= 0 && Time::currentTimeMillis() >= endTime)
            break;
    }

    return quitMessageReceived.get() == 0;
}
} // namespace juce
