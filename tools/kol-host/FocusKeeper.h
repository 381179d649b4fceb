#pragma once

#include <memory>

namespace kol::host
{
// Keeps the system's keyboard focus on the host's own top-level window, as Linux DAWs do: when a
// click moves it into a child window (the plug-in's), it goes straight back. The plug-in must take
// its keys from there. On Windows, hosts let the plug-in's child window keep the focus that a click
// gives it, so there it does nothing.
class FocusKeeper
{
public:
    explicit FocusKeeper (void* topLevelNativeHandle);
    ~FocusKeeper();

private:
    struct Watcher;
    std::unique_ptr<Watcher> watcher;
};
} // namespace kol::host
