#pragma once

#include "ui/controls/ShowingWatcher.h"
#include "ui/dialogs/ModalTransitionHost.h"
#include "ui/dialogs/MurModalContent.h"

#include <functional>
#include <memory>

namespace MurDialog
{
// The overlay a dialog lives in: covers the editor, centres its content, turns Escape into result 0
// and Return into result 1 (when the content lets Return submit, or with Ctrl), keeps Tab and
// Shift+Tab cycling among the content's focusable parts, swallows every key while closing, and ticks
// the content's animation every 16 ms while it shows.
class EmbeddedDialogHost : public orlenk::ui::ModalTransitionHost,
                           public juce::MultiTimer
{
public:
    static constexpr int contentTickTimerId = 1;
    static constexpr int contentTickIntervalMs = 16;

    EmbeddedDialogHost (std::unique_ptr<MurModalContent> content, std::function<void (int)> onResult);
    ~EmbeddedDialogHost() override;

    // Posts onResult with the result to the message thread; asynchronous even on the message thread.
    void postResult (int result);

    MurModalContent* getContent() const noexcept { return content.get(); }

    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    using orlenk::ui::ModalTransitionHost::timerCallback;
    void timerCallback (int timerId) override;

    std::function<void (int)> onResult;

private:
    void moveFocusWithin (bool forwards);

    void showingChanged (bool showing);

    std::unique_ptr<MurModalContent> content;
    orlenk::ui::ShowingWatcher showingWatcher { *this, [this] (bool showing) { showingChanged (showing); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
};
} // namespace MurDialog
