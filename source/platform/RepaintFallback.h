#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kol::platform
{
// Keeps a window painting where the display's vertical blank never arrives. JUCE 7 on Windows hands
// a window's repaints to the system only on a vertical blank reported by DXGI, which remote desktops,
// some virtual machines and drivers, and Wine do not deliver: the window would freeze after its
// first paint. There the owner's periodic tick paints the pending repaints itself. On Linux JUCE
// paints on its own timer, and this does nothing.
class RepaintFallback
{
public:
    // The component (the window's content or any component in it) must outlive this object.
    explicit RepaintFallback (juce::Component& component);
    ~RepaintFallback();

    // Called by the owner's timer while the component is showing: when no vertical blank has reached
    // the component's window for a while, paints what the window has pending now.
    void tick (juce::uint32 nowMs);

private:
    struct Watch;
    std::unique_ptr<Watch> watch;

    JUCE_DECLARE_NON_COPYABLE (RepaintFallback)
};
} // namespace kol::platform
