#pragma once

#include "ui/dialogs/ModalMessageLabel.h"
#include "ui/dialogs/PresetMenuItem.h"
#include "ui/lookandfeel/PanelStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace MurDialog
{
// A list box that tracks the row under the mouse, also while the mouse is over the rows of its
// scrolled content.
class HoverListBox : public juce::ListBox
{
public:
    HoverListBox (const juce::String& listName, juce::ListBoxModel* listModel);
    ~HoverListBox() override;

    int getHoverRow() const noexcept { return hoverRow; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void resized() override;

private:
    void attachToViewedContent();
    void updateHover (const juce::MouseEvent& e);

    int hoverRow = -1;
    juce::Component::SafePointer<juce::Component> watchedContent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
};

// The preset browser's content: a panel with a scrolling list of folder headers that collapse,
// preset rows with the current one checked, and the save and delete rows, plus a warning line
// while the factory presets could not be brought up to date. Keeps its call-out box's top-left
// corner in place when the list grows or shrinks.
class PresetCalloutContent : public juce::Component,
                             public juce::ListBoxModel
{
public:
    PresetCalloutContent (std::vector<PresetMenuItem> rows,
                          std::function<void (const juce::String&)> onLoad,
                          std::function<void()> onSave,
                          std::function<void()> onDelete,
                          bool canDelete,
                          FolderExpandedMap* expandedState,
                          std::function<void()> onClose);

    static constexpr int rowHeight = 28;
    static constexpr int maxShownRows = 14;

    // Where the call-out box's top-left must stay, in the coordinates of the box's parent.
    void setPinnedPosition (juce::Point<int> position);

    const std::vector<PresetMenuItem>& getVisibleRows() const noexcept { return visibleRows; }
    HoverListBox& getListBox() noexcept { return listBox; }
    const orlenk::ui::ModalMessageLabel& getWarningLabel() const noexcept { return warningLabel; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;

    static const juce::String syncWarningText;

private:
    FolderExpandedMap& expandedMap() noexcept;
    void toggleFolder (const PresetMenuItem& header);
    void rebuildVisibleRows();
    void fitToRows();
    int firstCurrentRow() const;
    void selectCurrentRow();
    void scrollRowNearTop (int row);

    orlenk::ui::ModalMessageLabel warningLabel;
    std::vector<PresetMenuItem> visibleRows, allRows;
    FolderExpandedMap* expandedState = nullptr;
    FolderExpandedMap localExpandedState;
    std::function<void (const juce::String&)> onLoad;
    std::function<void()> onSave, onDelete, onClose;
    bool canDelete = false;
    juce::Point<int> pinnedPosition;
    bool hasPinnedPosition = false;
    bool scrollToCurrentPending = false;
    juce::String lastToggledKey;
    bool scrollToToggledKey = false;
    HoverListBox listBox { "PresetList", this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};

// The browser's panel style for a base colour.
orlenk::ui::PanelStyle makeCalloutPanelStyle (juce::Colour base);
} // namespace MurDialog
