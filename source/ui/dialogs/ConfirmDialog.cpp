/*
 * Builds the confirm content from the shared dialog parts and shows it through showContent.
 * showContent receives three things: the content, a setup step that wires the buttons once a host
 * exists, and a result handler that forwards to the caller's callback. The constructor sizes the
 * content from the message's preferred height. resized then places the header, message and buttons
 * within whatever height the content has.
 */
#include "ui/dialogs/ConfirmDialog.h"

#include "ui/dialogs/DialogParts.h"
#include "ui/dialogs/ShowContent.h"
#include "ui/lookandfeel/EmbeddedFonts.h"

namespace MurDialog
{
namespace
{
constexpr float buttonFontHeight = 16.0f;
constexpr int headerRowBottom = 40;
constexpr int messageX = 14;
constexpr int messageTopGap = 6;
constexpr int messageBottomReserve = 100;
constexpr int messagePadding = 12;
} // namespace

ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message, const juce::String& okText, const juce::String& cancelText)
    : okButton (okText.isNotEmpty() ? okText : juce::String ("OK"), orlenk::ui::getMediumFont (buttonFontHeight)),
      cancelButton (cancelText.isNotEmpty() ? cancelText : juce::String ("CANCEL"), orlenk::ui::getMediumFont (buttonFontHeight))
{
    setUpHeader (*this, brandLabel, titleLabel, title);
    setUpMessage (*this, messageLabel, message);
    setUpDialogButton (*this, okButton);
    setUpDialogButton (*this, cancelButton);
    // The cancel button is always built, falling back to "CANCEL", but is hidden when no cancel
    // text was given. resized then passes no second button, so OK is centred alone.
    cancelButton.setVisible (cancelText.isNotEmpty());

    const auto messageHeight = messageLabel.getPreferredHeight (messageMeasureWidth);
    // For example, a message 100 high gives 212. One 20 high gives 132, raised to 180. One 400
    // high is capped at 360, and the label scrolls.
    setSize (width, juce::jlimit (minHeight, maxHeight, messageHeight + chromeHeight));
}

void ConfirmContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto headerBottom = juce::jmin (h, headerRowBottom);

    layOutHeader (brandLabel, titleLabel, w, headerBottom);

    // The message gets the height below the header, less the 100 reserved for the buttons and less
    // the padding, and never goes negative. For example, h = 212 gives min(172, 112) − 12 = 100.
    const auto messageHeight = juce::jmax (juce::jmin (h - headerBottom, juce::jmax (h - messageBottomReserve, 0)) - messagePadding, 0);
    messageLabel.setBounds (messageX, headerBottom + messageTopGap, juce::jmax (w - 2 * messageX, 0), messageHeight);

    layOutDialogButtons (okButton, cancelButton.isVisible() ? &cancelButton : nullptr, w, h);
}

void showConfirm (juce::Component* parent,
                  const juce::String& title,
                  const juce::String& message,
                  const juce::String& okText,
                  const juce::String& cancelText,
                  std::function<void (int)> callback)
{
    auto content = std::make_unique<ConfirmContent> (title, message, okText, cancelText);

    // The caller's callback moves into the handler; a null callback is simply not called.
    auto onResult = [callback = std::move (callback)] (MurModalContent*, int result)
    {
        if (callback != nullptr)
            callback (result);
    };

    auto setup = [] (MurModalContent* shown, juce::Component* host, std::function<void (int)> finish)
    {
        // Setup receives the shown content as its base type. The cast recovers the buttons;
        // without a ConfirmContent or a host, nothing is wired.
        auto* confirm = dynamic_cast<ConfirmContent*> (shown);

        if (confirm == nullptr || host == nullptr)
            return;

        wireDialog (*confirm, confirm->okButton, confirm->cancelButton, *host, finish);
    };

    showContent (parent, std::move (content), std::move (setup), std::move (onResult));
}
} // namespace MurDialog
