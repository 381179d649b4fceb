/*
 * Shows dialog content inside an EmbeddedDialogHost pushed onto an OverlayHost parent and funnels
 * every result through one finish function. The host and the setup step share that function. An
 * atomic flag lets only its first call through. Delivery happens on the message thread, with a
 * callAsync hop when needed. deliver runs the caller's result function and then dismisses the
 * host.
 */
#include "ui/dialogs/ShowContent.h"

#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/OverlayHost.h"

#include <atomic>

namespace MurDialog
{
namespace
{
// What one shown dialog's finish function delivers to.
struct PendingResult
{
    juce::Component::SafePointer<juce::Component> parent;
    juce::Component::SafePointer<juce::Component> host;
    MurModalContent* content = nullptr; // owned by the host, valid while the host lives
    DialogResult onResult;
};

bool onMessageThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->isThisTheMessageThread();
}

void deliver (const PendingResult& pending, int result)
{
    // parent and host are SafePointers, so a result arriving after either was deleted, as can
    // happen across the async hop, is dropped.
    if (dynamic_cast<OverlayHost*> (pending.parent.getComponent()) == nullptr || pending.host == nullptr)
        return;

    if (pending.onResult != nullptr && pending.content != nullptr)
        pending.onResult (pending.content, result);

    // The callback may have closed the editor or the dialog.
    if (auto* overlayHost = dynamic_cast<OverlayHost*> (pending.parent.getComponent()); overlayHost != nullptr && pending.host != nullptr)
        overlayHost->dismissOverlay (pending.host.getComponent());
}
} // namespace

void showContent (juce::Component* parent,
                  std::unique_ptr<MurModalContent> content,
                  DialogSetup setup,
                  DialogResult onResult)
{
    auto* overlayHost = dynamic_cast<OverlayHost*> (parent);

    if (overlayHost == nullptr || content == nullptr || ! onMessageThread())
        return;

    // Shared so every copy of finish, in the host and in setup, sees one flag.
    auto done = std::make_shared<std::atomic<bool>> (false);
    auto* contentPointer = content.get();
    auto host = std::make_unique<EmbeddedDialogHost> (std::move (content), nullptr);
    auto* hostPointer = host.get();

    const PendingResult pending { parent, hostPointer, contentPointer, std::move (onResult) };

    std::function<void (int)> finish = [done, pending] (int result)
    {
        // exchange makes the check-and-set a single step, so two threads calling at once still
        // deliver once.
        if (done->exchange (true))
            return;

        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        if (onMessageThread())
            deliver (pending, result);
        else
            juce::MessageManager::callAsync ([pending, result] { deliver (pending, result); });
    };

    // The host's own result path uses the same finish, so it also counts toward the single
    // delivery.
    hostPointer->onResult = finish;

    juce::Component::SafePointer<juce::Component> hostAlive (hostPointer);
    overlayHost->pushOverlay (std::move (host));

    // A host that refuses the overlay has destroyed it.
    if (hostAlive == nullptr)
        return;

    // The fade-in and setup run only once the push has kept the host alive.
    hostPointer->beginOpen();

    if (setup != nullptr)
        setup (contentPointer, hostPointer, finish);
}
} // namespace MurDialog
