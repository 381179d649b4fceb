#include "platform/OpenLink.h"

#include <cerrno>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kol::platform
{
// The framework forks a shell that nobody waits for, which stays in the host as a zombie. Here the
// short-lived child forks the shell and exits at once; it is waited for, and the shell, orphaned,
// belongs to the system. Between fork and exec only async-signal-safe calls run: the host has
// other threads.
bool openLinkInBrowser (const juce::URL& link)
{
    const auto address = link.toString (true);
    const char* const argv[] = { "/bin/sh", "-c",
                                 "xdg-open \"$1\" || x-www-browser \"$1\" || sensible-browser \"$1\"",
                                 "sh", address.toRawUTF8(), nullptr };

    const auto child = ::fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        ::setsid();

        if (::fork() == 0)
            ::execv (argv[0], const_cast<char* const*> (argv));

        ::_exit (0);
    }

    int status = 0;

    while (::waitpid (child, &status, 0) < 0)
        if (errno != EINTR)
            return errno == ECHILD; // the host reaps its children itself

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace kol::platform
