#include "platform/OpenLink.h"

namespace kol::platform
{
// The shell opens the address itself (ShellExecuteEx): no child process of the host is involved.
bool openLinkInBrowser (const juce::URL& link)
{
    return link.launchInDefaultBrowser();
}
} // namespace kol::platform
