#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orlenk::ui
{
// Calls back when a component starts or stops showing for any reason: it or a parent is shown or
// hidden, it is moved into or out of a window, or its window is minimised or restored (a host that
// hides a plug-in's window reports it as minimised to the window's top component only).
// Message thread only; the component must outlive the watcher.
class ShowingWatcher : private juce::ComponentMovementWatcher
{
public:
    ShowingWatcher (juce::Component& component, std::function<void (bool showing)> onShowingChanged);

private:
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override;

    juce::Component& watched;
    std::function<void (bool)> callback;

    JUCE_DECLARE_NON_COPYABLE (ShowingWatcher)
};
} // namespace orlenk::ui
