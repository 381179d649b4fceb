#include "editor/OverlayTransition.h"

#include "ui/dialogs/ModalTransitionHost.h"

namespace kol::editor
{
bool beginOverlayClose (juce::Component& overlay, std::function<void()> onClosed)
{
    auto* host = dynamic_cast<orlenk::ui::ModalTransitionHost*> (&overlay);

    if (host == nullptr)
        return false;

    host->beginClose (std::move (onClosed));
    return true;
}
} // namespace kol::editor
