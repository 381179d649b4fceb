#pragma once

#include "ui/dialogs/DialogLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace MurDialog
{
// The base of every dialog's content: a shadowed panel that sizes itself in its constructor
// (a size of 0 or less is shown at 480 wide or 384 high) and owns the dialog look-and-feel.
class MurModalContent : public juce::Component
{
public:
    static constexpr int fallbackWidth = 480;
    static constexpr int fallbackHeight = 384;

    MurModalContent();
    ~MurModalContent() override;

    void paint (juce::Graphics& g) override;

    // Whether a plain Return confirms the dialog (Ctrl+Return always does).
    virtual bool returnKeySubmits() const { return true; }

    // Called every 16 ms by the host with the millisecond counter, for contents that animate.
    virtual void animationTick (juce::uint32 nowMs);

    // Installed on the host by each dialog's setup; cleared from it before this content dies.
    LookAndFeel dialogLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MurModalContent)
};
} // namespace MurDialog
