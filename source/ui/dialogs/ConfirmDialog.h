#pragma once

#include "ui/controls/BarButton.h"
#include "ui/dialogs/ModalMessageLabel.h"
#include "ui/dialogs/MurModalContent.h"

#include <functional>

namespace MurDialog
{
// The kit's message box and yes/no prompt: header, a wrapped (and, when long, scrolling) message,
// and one or two buttons with upper-case captions. 480 wide; as high as the message needs between
// 180 and 360.
class ConfirmContent : public MurModalContent
{
public:
    static constexpr int width = 480;
    static constexpr int minHeight = 180;
    static constexpr int maxHeight = 360;
    static constexpr int messageMeasureWidth = 452;
    static constexpr int chromeHeight = 112; // header and buttons around the message

    // An empty okText shows "OK"; an empty cancelText shows no cancel button.
    ConfirmContent (const juce::String& title, const juce::String& message, const juce::String& okText, const juce::String& cancelText);

    void resized() override;

    juce::Label brandLabel;
    juce::Label titleLabel;
    orlenk::ui::ModalMessageLabel messageLabel;
    orlenk::ui::BarButton okButton;
    orlenk::ui::BarButton cancelButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
};

// Shows a confirm dialog in the editor. The callback gets 1 for the first button or Return and 0
// for the second button or Escape, once, on the message thread, before the dialog fades out; it may
// show the next dialog. A notice with one button: okText "OK" and an empty cancelText.
void showConfirm (juce::Component* parent,
                  const juce::String& title,
                  const juce::String& message,
                  const juce::String& okText,
                  const juce::String& cancelText,
                  std::function<void (int)> callback);
} // namespace MurDialog
