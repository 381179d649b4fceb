#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kol::editor
{
// Starts the closing fade of an overlay that fades itself out (the dialog kit's transition host)
// and returns true; onClosed runs when the fade has ended. False for any other component, which
// the caller then removes at once.
bool beginOverlayClose (juce::Component& overlay, std::function<void()> onClosed);
} // namespace kol::editor
