#pragma once

#include "ui/dialogs/MurModalContent.h"

#include <functional>
#include <memory>

namespace MurDialog
{
// Wires a shown dialog's buttons: finish (callable from any thread) delivers the first result it
// gets and ignores the rest.
using DialogSetup = std::function<void (MurModalContent* content, juce::Component* host, std::function<void (int)> finish)>;

// Receives the single result on the message thread while the dialog is still fully visible.
using DialogResult = std::function<void (MurModalContent* content, int result)>;

// Shows the content in an EmbeddedDialogHost pushed onto the parent's overlay stack (the parent
// must implement OverlayHost) and fades it in. After the first result the host is dismissed.
// Without a parent that is an OverlayHost, without content, without a message manager or off the
// message thread, the content is deleted, nothing is shown and nothing is called back. A result
// whose parent or host is gone is dropped.
void showContent (juce::Component* parent,
                  std::unique_ptr<MurModalContent> content,
                  DialogSetup setup,
                  DialogResult onResult);
} // namespace MurDialog
