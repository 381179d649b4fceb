#pragma once

#include "ui/controls/BarButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The compare-slot menu shown in a call-out over the A or B button: a header row that copies the
// slot to the other one, then "Copy state", "Paste state" and "Reset to default". Every row runs
// its action and then the close callback. Draws nothing itself; the rows are the whole look.
class MurStateMenu : public juce::Component
{
public:
    using Callback = std::function<void()>;

    static constexpr int menuWidth = 160;
    static constexpr int menuHeight = 128;
    static constexpr int rowHeight = 32;
    static constexpr int numRows = 4;

    MurStateMenu (const juce::String& headerText,
                  bool pasteEnabled,
                  Callback copyToOtherSlot,
                  Callback copyState,
                  Callback pasteState,
                  Callback resetToDefault,
                  Callback close);

    // Rows from the top: 0 header, 1 "Copy state", 2 "Paste state", 3 "Reset to default".
    orlenk::ui::BarButton& getRow (int index);

    void paint (juce::Graphics&) override {}
    void resized() override;

private:
    void addRow (orlenk::ui::BarButton& row, Callback action, orlenk::ui::RoundedCorners corners);

    Callback onClose;
    orlenk::ui::BarButton headerRow, copyRow, pasteRow, resetRow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MurStateMenu)
};
