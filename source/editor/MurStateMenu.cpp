/*
 * Builds the four-row compare-slot menu and has each row run its own action and then the shared
 * close callback. The constructor creates the rows with one medium font size. addRow styles each
 * row and wires its click. resized stacks the rows from the top. getRow reaches the rows by index.
 */
#include "editor/MurStateMenu.h"

#include "ui/lookandfeel/EmbeddedFonts.h"

namespace
{
constexpr float rowFontHeight = 18.0f;
constexpr float rowCornerRadius = 12.0f;
constexpr int rowTextInset = 16;
} // namespace

MurStateMenu::MurStateMenu (const juce::String& headerText,
                            bool pasteEnabled,
                            Callback copyToOtherSlot,
                            Callback copyState,
                            Callback pasteState,
                            Callback resetToDefault,
                            Callback close)
    : onClose (std::move (close)),
      headerRow (headerText, orlenk::ui::getMediumFont (rowFontHeight)),
      copyRow ("Copy state", orlenk::ui::getMediumFont (rowFontHeight)),
      pasteRow ("Paste state", orlenk::ui::getMediumFont (rowFontHeight)),
      resetRow ("Reset to default", orlenk::ui::getMediumFont (rowFontHeight))
{
    setOpaque (false);
    // Only the header and reset rows round any corners; the two middle rows stay square, so the
    // stack reads as one rounded panel.
    addRow (headerRow, std::move (copyToOtherSlot), { true, true, false, false });
    addRow (copyRow, std::move (copyState), { false, false, false, false });
    addRow (pasteRow, std::move (pasteState), { false, false, false, false });
    addRow (resetRow, std::move (resetToDefault), { false, false, true, true });
    // Set after styling, so a disabled paste row shows the state and cannot be clicked.
    pasteRow.setEnabled (pasteEnabled);
}

orlenk::ui::BarButton& MurStateMenu::getRow (int index)
{
    orlenk::ui::BarButton* rows[] { &headerRow, &copyRow, &pasteRow, &resetRow };
    // The index is clamped rather than checked: -1 gives the header row, 9 gives the reset row.
    return *rows[juce::jlimit (0, numRows - 1, index)];
}

void MurStateMenu::addRow (orlenk::ui::BarButton& row, Callback action, orlenk::ui::RoundedCorners corners)
{
    addAndMakeVisible (row);
    row.forceLightText = true;
    row.hoverFill = true;
    row.justification = juce::Justification::centredLeft;
    row.textInset = rowTextInset;
    row.setCornerRadius (rowCornerRadius);
    row.setRoundedCorners (corners.topLeft, corners.topRight, corners.bottomRight, corners.bottomLeft);

    // Closing may delete this menu, so the close callback runs from a copy.
    row.onClick = [menu = juce::Component::SafePointer<MurStateMenu> (this), action = std::move (action)]
    {
        if (action)
            action();

        // The action may have deleted the menu; the SafePointer is then null and close is skipped.
        if (auto* alive = menu.getComponent())
            if (auto close = alive->onClose)
                close();
    };
}

void MurStateMenu::resized()
{
    auto area = getLocalBounds();

    // Each row takes rowHeight or whatever height is left. At menuHeight 128 the four rows get 32
    // each; at height 80 they get 32, 32, 16 and 0.
    for (int i = 0; i < numRows; ++i)
        getRow (i).setBounds (area.removeFromTop (juce::jmin (area.getHeight(), rowHeight)));
}
