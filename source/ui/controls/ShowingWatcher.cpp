/*
 * Each visibility change reported by the base watcher is passed to the callback as the component's
 * current isShowing result.
 */
#include "ui/controls/ShowingWatcher.h"

namespace orlenk::ui
{
ShowingWatcher::ShowingWatcher (juce::Component& component, std::function<void (bool)> onShowingChanged)
    : juce::ComponentMovementWatcher (&component),
      watched (component),
      callback (std::move (onShowingChanged))
{
}

void ShowingWatcher::componentVisibilityChanged()
{
    if (callback != nullptr)
        callback (watched.isShowing());
}
} // namespace orlenk::ui
