/*
 * Owns one dialog content inside its holder, centres it, handles the dialog's keys and ticks its
 * animation from a MultiTimer. Key results reach onResult only through postResult, which always
 * posts asynchronously. Button results go through the finish function that wireDialog installs. A
 * ShowingWatcher stops the tick timer while the host is hidden and restarts it when shown. The
 * destructor tears down in a fixed order: timer, then look-and-feel, then content, then holder.
 */
#include "ui/dialogs/EmbeddedDialogHost.h"

#include "ui/controls/AnimationClock.h"

#include <algorithm>

namespace MurDialog
{
EmbeddedDialogHost::EmbeddedDialogHost (std::unique_ptr<MurModalContent> contentToShow, std::function<void (int)> resultFunction)
    : onResult (std::move (resultFunction)),
      content (std::move (contentToShow))
{
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
    setMouseClickGrabsKeyboardFocus (false);

    // The content goes into the holder rather than directly into this host.
    if (content != nullptr)
        holder->addAndMakeVisible (*content);

    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    juce::MultiTimer::startTimer (contentTickTimerId, contentTickIntervalMs);
}

EmbeddedDialogHost::~EmbeddedDialogHost()
{
    // Stopped first, so no tick reaches content that is being torn down.
    juce::MultiTimer::stopTimer (contentTickTimerId);

    // The look-and-feel in force may be the content's own: nothing may point at it once it is gone.
    setLookAndFeel (nullptr);
    // Content is destroyed while its parent holder still exists, and the holder after it.
    content.reset();
    holder.reset();
}

void EmbeddedDialogHost::postResult (int result)
{
    // Copied, so the posted call uses the function as it stood when the result was posted.
    auto callback = onResult;

    // Without a message manager nothing is posted and the result is dropped.
    if (callback == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    juce::MessageManager::callAsync ([callback = std::move (callback), result] { callback (result); });
}

bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
{
    // While closing, every key is consumed and none reaches the editor behind.
    if (isClosing())
        return true;

    if (key.getKeyCode() == juce::KeyPress::tabKey)
    {
        moveFocusWithin (! key.getModifiers().isShiftDown());
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        postResult (0);
        return true;
    }

    // Return submits only if the content allows it or Ctrl is held. Otherwise false is returned
    // and the key goes on to other handlers.
    if (key.getKeyCode() == juce::KeyPress::returnKey && content != nullptr
        && (content->returnKeySubmits() || key.getModifiers().isCtrlDown()))
    {
        postResult (1);
        return true;
    }

    return false;
}

// The next (or previous) part of the dialog that takes the focus, wrapping round; the focus never
// leaves the dialog for what lies behind it.
void EmbeddedDialogHost::moveFocusWithin (bool forwards)
{
    const auto parts = createKeyboardFocusTraverser()->getAllComponents (this);

    if (parts.empty())
        return;

    const auto count = (int) parts.size();
    // current equals count when the focused component is not one of the parts, because find
    // returns end.
    const auto current = (int) std::distance (parts.begin(), std::find (parts.begin(), parts.end(), getCurrentlyFocusedComponent()));
    // For example, with count 3: forwards from 2 goes to 0, backwards from 0 goes to (0 + 2) % 3 =
    // 2. From outside the dialog, forwards goes to 0 and backwards to 2.
    const auto next = current >= count ? (forwards ? 0 : count - 1)
                                       : (current + (forwards ? 1 : count - 1)) % count;

    parts[(size_t) next]->grabKeyboardFocus();
}

void EmbeddedDialogHost::resized()
{
    holder->setBounds (getLocalBounds());

    if (content == nullptr)
        return;

    // A content with no size yet is given the fallback size.
    const auto w = content->getWidth() > 0 ? content->getWidth() : MurModalContent::fallbackWidth;
    const auto h = content->getHeight() > 0 ? content->getHeight() : MurModalContent::fallbackHeight;
    // Centred; content larger than the host gets negative offsets and overhangs equally on both
    // sides.
    content->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}

void EmbeddedDialogHost::timerCallback (int)
{
    if (content != nullptr)
        content->animationTick (orlenk::ui::nowMs());
}

// A window the host hides ticks nothing; the content's animation resumes when it shows again.
void EmbeddedDialogHost::showingChanged (bool showing)
{
    // Starting again resumes the ticks at the same 16 ms interval.
    if (showing)
        juce::MultiTimer::startTimer (contentTickTimerId, contentTickIntervalMs);
    else
        juce::MultiTimer::stopTimer (contentTickTimerId);
}
} // namespace MurDialog
