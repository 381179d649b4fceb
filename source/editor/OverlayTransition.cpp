#include "editor/OverlayTransition.h"

namespace kol::editor
{
bool beginOverlayClose (juce::Component& overlay, std::function<void()> onClosed)
{
    // Only the dialog kit's transition host fades; until it is part of the build every overlay
    // closes at once.
    juce::ignoreUnused (overlay, onClosed);
    return false;
}
} // namespace kol::editor
