/*
 * Keeps a stack of overlay components that it owns, with the last one pushed on top, and the
 * dialog kit drives it through the OverlayHost interface. pushOverlay appends to the stack.
 * dismissOverlay either re-posts itself to the message thread, lets a ModalTransitionHost fade
 * before calling removeOverlay, or calls removeOverlay at once. Every push and every removal ends
 * in restackOverlays, which refits the top overlay and gives it focus.
 */
#pragma once

// A stand-in for the plug-in editor's overlay stack, as the dialog kit expects it: overlays are
// full-size children, the top one in front with keyboard focus; a fading host is removed when its
// closing fade ends, anything else at once; calls from other threads are re-posted.

#include "ui/dialogs/ModalTransitionHost.h"
#include "ui/dialogs/OverlayHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kol::test::ui
{
class FakeOverlayHost : public juce::Component,
                        public MurDialog::OverlayHost
{
public:
    FakeOverlayHost() { setSize (512, 528); }

    ~FakeOverlayHost() override
    {
        // Each overlay is detached from the host before the stack destroys it.
        for (auto& overlay : stack)
        {
            overlay->setLookAndFeel (nullptr);
            removeChildComponent (overlay.get());
        }

        stack.clear();
    }

    void pushOverlay (std::unique_ptr<juce::Component> overlay) override
    {
        // A null overlay, or a call made off the message thread, is ignored, and the overlay is
        // destroyed when the argument goes out of scope.
        if (overlay == nullptr || ! juce::MessageManager::existsAndIsCurrentThread())
            return;

        addAndMakeVisible (*overlay);
        overlay->setBounds (getLocalBounds());
        overlay->toFront (true);
        if (overlay->isShowing())
            overlay->grabKeyboardFocus();
        stack.push_back (std::move (overlay));
        restackOverlays();
    }

    void dismissOverlay (juce::Component* overlay) override
    {
        if (overlay == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        // This is counted before the thread check, so a call from another thread counts twice:
        // once here and once when the posted call runs.
        ++dismissCalls;
        // Safe pointers let the posted call and the fade-end callback do nothing if the host or
        // the overlay was deleted in the meantime.
        SafePointer<FakeOverlayHost> self (this);
        SafePointer<juce::Component> target (overlay);

        if (! juce::MessageManager::existsAndIsCurrentThread())
        {
            juce::MessageManager::callAsync ([self, target]
            {
                if (self != nullptr && target != nullptr)
                    self->dismissOverlay (target.getComponent());
            });
            return;
        }

        if (auto* fading = dynamic_cast<orlenk::ui::ModalTransitionHost*> (overlay))
        {
            fading->beginClose ([self, target]
            {
                if (self != nullptr && target != nullptr)
                    self->removeOverlay (target.getComponent());
            });
            return;
        }

        removeOverlay (overlay);
    }

    void removeOverlay (juce::Component* overlay)
    {
        const auto found = std::find_if (stack.begin(), stack.end(), [overlay] (const auto& o) { return o.get() == overlay; });

        // A pointer that is not in the stack, such as one already removed, is ignored.
        if (found == stack.end())
            return;

        overlay->setLookAndFeel (nullptr);
        removeChildComponent (overlay);
        // Erasing the entry destroys the overlay, so the pointer is dangling after this.
        stack.erase (found);
        restackOverlays();
    }

    int overlayCount() const { return (int) stack.size(); }
    juce::Component* topOverlay() const { return stack.empty() ? nullptr : stack.back().get(); }
    juce::Component* overlayAt (int index) const { return stack[(size_t) index].get(); }

    int dismissCalls = 0;

private:
    // Only the top overlay is refitted and brought forward; the ones below it keep their bounds
    // and order.
    void restackOverlays()
    {
        if (stack.empty())
            return;

        auto& top = *stack.back();
        top.setBounds (getLocalBounds());
        top.toFront (true);
        if (top.isShowing())
            top.grabKeyboardFocus();
    }

    std::vector<std::unique_ptr<juce::Component>> stack;
};
} // namespace kol::test::ui
