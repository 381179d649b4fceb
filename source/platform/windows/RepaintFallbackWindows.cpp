/*
 * A VBlankAttachment counts each vertical blank into a VBlankSilence; each owner tick asks whether
 * none came for quietMs, and only then paints the window's pending repaints through its peer.
 */
#include "platform/RepaintFallback.h"
#include "platform/VBlankSilence.h"

namespace kol::platform
{
struct RepaintFallback::Watch
{
    explicit Watch (juce::Component& c)
        : component (c),
          vblanks (&c, [this] { silence.vblankArrived(); })
    {
    }

    juce::Component& component;
    VBlankSilence silence;
    // Declared after silence, so silence exists before the first callback and outlives the
    // attachment.
    juce::VBlankAttachment vblanks; // counts the window's vertical blanks, whichever window it is in
};

RepaintFallback::RepaintFallback (juce::Component& component)
    : watch (std::make_unique<Watch> (component))
{
}

RepaintFallback::~RepaintFallback() = default;

void RepaintFallback::tick (juce::uint32 nowMs)
{
    if (! watch->silence.isQuiet (nowMs))
        return;

    if (auto* peer = watch->component.getPeer())
        peer->performAnyPendingRepaintsNow();
}
} // namespace kol::platform
