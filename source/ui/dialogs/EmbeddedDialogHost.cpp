#include "ui/dialogs/EmbeddedDialogHost.h"

#include "ui/controls/AnimationClock.h"

namespace MurDialog
{
EmbeddedDialogHost::EmbeddedDialogHost (std::unique_ptr<MurModalContent> contentToShow, std::function<void (int)> resultFunction)
    : onResult (std::move (resultFunction)),
      content (std::move (contentToShow))
{
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
    setMouseClickGrabsKeyboardFocus (false);

    if (content != nullptr)
        holder->addAndMakeVisible (*content);

    setWantsKeyboardFocus (true);
    juce::MultiTimer::startTimer (contentTickTimerId, contentTickIntervalMs);
}

EmbeddedDialogHost::~EmbeddedDialogHost()
{
    juce::MultiTimer::stopTimer (contentTickTimerId);

    // The look-and-feel in force may be the content's own: nothing may point at it once it is gone.
    setLookAndFeel (nullptr);
    content.reset();
    holder.reset();
}

void EmbeddedDialogHost::postResult (int result)
{
    auto callback = onResult;

    if (callback == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    juce::MessageManager::callAsync ([callback = std::move (callback), result] { callback (result); });
}

bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
{
    if (isClosing())
        return true;

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        postResult (0);
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey && content != nullptr
        && (content->returnKeySubmits() || key.getModifiers().isCtrlDown()))
    {
        postResult (1);
        return true;
    }

    return false;
}

void EmbeddedDialogHost::resized()
{
    holder->setBounds (getLocalBounds());

    if (content == nullptr)
        return;

    const auto w = content->getWidth() > 0 ? content->getWidth() : MurModalContent::fallbackWidth;
    const auto h = content->getHeight() > 0 ? content->getHeight() : MurModalContent::fallbackHeight;
    content->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}

void EmbeddedDialogHost::timerCallback (int)
{
    if (content != nullptr)
        content->animationTick (orlenk::ui::nowMs());
}
} // namespace MurDialog
