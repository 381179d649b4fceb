#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace MurDialog
{
// What the dialog kit needs from the window it shows its dialogs in: a stack of full-size child
// overlays. The plug-in's editor implements it; tests use a plain component that does.
class OverlayHost
{
public:
    virtual ~OverlayHost() = default;

    // Takes the overlay over and shows it on top with keyboard focus. Message thread only: from any
    // other thread the overlay is destroyed unshown.
    virtual void pushOverlay (std::unique_ptr<juce::Component> overlay) = 0;

    // Closes an overlay: a fading host fades out first and is then removed and destroyed, any other
    // component is removed at once. From another thread the call is re-posted to the message thread.
    // For an orlenk::ui::ModalTransitionHost: call its beginClose with a completion that, when both
    // this window and the overlay still exist, clears the overlay's look-and-feel, removes it and
    // destroys it; the overlay stays on the stack while it fades.
    virtual void dismissOverlay (juce::Component* overlay) = 0;
};
} // namespace MurDialog
