#include "platform/RepaintFallback.h"

namespace kol::platform
{
// JUCE's Linux peers paint their pending repaints on a timer of their own.
struct RepaintFallback::Watch
{
};

RepaintFallback::RepaintFallback (juce::Component&) {}
RepaintFallback::~RepaintFallback() = default;

void RepaintFallback::tick (juce::uint32) {}
} // namespace kol::platform
