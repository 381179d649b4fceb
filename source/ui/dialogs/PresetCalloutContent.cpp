/*
 * Builds the preset browser shown in a call-out box. The content holds allRows, the full list, and
 * visibleRows, the part that the shared or local folder-expansion map lets through. Toggling a
 * folder rebuilds visibleRows, refreshes the list, resizes the content and the box to fit,
 * restores or moves the scroll position and reselects the current preset. HoverListBox listens to
 * the list's viewed component to track the hovered row, which paintListBoxItem reads for its hover
 * fill. Row clicks call the load, save or delete callback and then the close callback, checking
 * first that the content still exists.
 */
#include "ui/dialogs/PresetCalloutContent.h"

#include "state/FactoryPresets.h"
#include "ui/lookandfeel/EmbeddedFonts.h"
#include "ui/lookandfeel/Palette.h"

namespace MurDialog
{
namespace
{
const juce::Colour currentRowFill { 0xFF1C1C1Cu };
const juce::Colour hoverRowFill { 0xD98E8E8Eu };
const juce::Colour disabledText { 0xFF1C1C1Cu };

void drawFolderIcon (juce::Graphics& g, juce::Rectangle<float> area, float opacity)
{
    const auto s = juce::jmin (area.getWidth(), area.getHeight());
    const auto r = juce::jmin (0.18f * s, 3.0f);
    const auto x0 = area.getX() + (area.getWidth() - s) / 2.0f;
    const auto y0 = area.getY() + (area.getHeight() - s) / 2.0f;
    const auto tabBottom = y0 + 0.33f * s;

    juce::Path outline;
    outline.startNewSubPath (x0 + r, tabBottom);
    outline.lineTo (x0 + 0.1f * s, tabBottom);
    outline.lineTo (x0 + 0.2f * s, y0 + 0.18f * s);
    outline.lineTo (x0 + 0.65f * s, y0 + 0.18f * s);
    outline.lineTo (x0 + 0.75f * s, tabBottom);
    outline.lineTo (x0 + s - r, tabBottom);
    outline.quadraticTo (x0 + s, tabBottom, x0 + s, tabBottom + r);
    outline.lineTo (x0 + s, y0 + s - r);
    outline.quadraticTo (x0 + s, y0 + s, x0 + s - r, y0 + s);
    outline.lineTo (x0 + r, y0 + s);
    outline.quadraticTo (x0, y0 + s, x0, y0 + s - r);
    outline.lineTo (x0, tabBottom + r);
    outline.quadraticTo (x0, tabBottom, x0 + r, tabBottom);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (opacity * 255.0f)));
    g.strokePath (outline, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The tick runs through 15%/55%, 40%/80% and 85%/20% of the area's width and height.
void drawCheckMark (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    juce::Path tick;
    tick.startNewSubPath (x + 0.15f * w, y + 0.55f * h);
    tick.lineTo (x + 0.4f * w, y + 0.8f * h);
    tick.lineTo (x + 0.85f * w, y + 0.2f * h);

    g.setColour (juce::Colours::white);
    g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// 255 − (255 − c)·k per component, truncated.
juce::Colour lightened (juce::Colour colour, float factor, juce::uint8 alpha)
{
    // Each channel moves toward white: factor 1 keeps it and 0 gives 255. For example, c = 76 with
    // k = 0.8064516 gives 255 − 144.35, truncated to 110.
    const auto lighten = [factor] (juce::uint8 c) { return (juce::uint8) (255.0f - (float) (255 - c) * factor); };
    return juce::Colour (lighten (colour.getRed()), lighten (colour.getGreen()), lighten (colour.getBlue()), alpha);
}

juce::Colour scaled (juce::Colour colour, float factor, juce::uint8 alpha)
{
    // Each channel scales toward black, e.g. 76 × 0.8064516 = 61.29, truncated to 61; the given
    // alpha replaces the colour's own.
    const auto scale = [factor] (juce::uint8 c) { return (juce::uint8) ((float) c * factor); };
    return juce::Colour (scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue()), alpha);
}

} // namespace

// The fill runs from a lightened base at the top to a darkened base at the bottom. Under a dark
// offset shadow lies a second, light-tinted shadow derived from the base.
orlenk::ui::PanelStyle makeCalloutPanelStyle (juce::Colour base)
{
    orlenk::ui::PanelStyle style;
    style.shadowColour1 = juce::Colour (0x4C000000u);
    style.shadowBlur1 = 36;
    style.shadowSpread1 = 5.0f;
    style.shadowOffsetY1 = 10.0f;
    style.shadowColour2 = lightened (base, 0.8064516f, 0x24);
    style.shadowBlur2 = 24;
    style.shadowSpread2 = 2.0f;
    style.shadowOffsetY2 = 2.0f;
    style.fillTop = lightened (base, 0.862069f, 0xE6);
    style.fillBottom = scaled (base, 0.8064516f, 0xD6);
    style.borderColour = juce::Colour (0x2EFFFFFFu);
    style.topHighlight = juce::Colour (0x08FFFFFFu);
    style.bottomShade = juce::Colour (0x2E000000u);
    style.cornerRadius = 18.0f;
    style.borderThickness = 1.0f;
    return style;
}

//==============================================================================
HoverListBox::HoverListBox (const juce::String& listName, juce::ListBoxModel* listModel)
    : juce::ListBox (listName, listModel)
{
    // Attaching here already covers a viewed component that exists before the first layout.
    attachToViewedContent();
}

HoverListBox::~HoverListBox()
{
    // The SafePointer is null if the content died first, so only a living component is
    // unregistered.
    if (watchedContent != nullptr)
        watchedContent->removeMouseListener (this);
}

void HoverListBox::resized()
{
    juce::ListBox::resized();
    // Re-checks after every layout in case the viewport now shows a different component.
    attachToViewedContent();
}

void HoverListBox::attachToViewedContent()
{
    auto* content = getViewport() != nullptr ? getViewport()->getViewedComponent() : nullptr;

    // Same component: returning here keeps the listener from being added twice.
    if (content == watchedContent.getComponent())
        return;

    if (watchedContent != nullptr)
        watchedContent->removeMouseListener (this);

    if (content != nullptr)
        content->addMouseListener (this, true);

    watchedContent = content;
}

void HoverListBox::updateHover (const juce::MouseEvent& e)
{
    const auto local = e.getEventRelativeTo (this).getPosition();
    int row = -1;

    // Outside the list's width or with a zero row height the row stays -1, which also avoids
    // dividing by zero.
    if (local.x >= 0 && local.x < getWidth() && getRowHeight() > 0)
    {
        const auto* listViewport = getViewport();
        // Converts to a y within the scrolled content. For example, 70 px below a viewport at y 0
        // scrolled by 56 gives 126, and with 28-pixel rows 126 / 28 = row 4.
        const auto contentY = local.y - listViewport->getY() + listViewport->getViewPositionY();
        auto* listModel = getModel();
        row = contentY / getRowHeight();

        // Negative contentY is tested after the division because integer division truncates toward
        // zero: -10 / 28 gives 0, which would match the first row.
        if (contentY < 0 || listModel == nullptr || row >= listModel->getNumRows())
            row = -1;
    }

    // Repaints only on a change, and both the old and the new row, so the fill moves without
    // redrawing the whole list.
    if (row == hoverRow)
        return;

    const auto oldRow = std::exchange (hoverRow, row);

    if (oldRow >= 0)
        repaintRow (oldRow);

    if (hoverRow >= 0)
        repaintRow (hoverRow);
}

void HoverListBox::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e);
}

void HoverListBox::mouseDrag (const juce::MouseEvent& e)
{
    updateHover (e);
}

void HoverListBox::mouseExit (const juce::MouseEvent&)
{
    // No row is hovered, so there is nothing to clear or repaint.
    if (hoverRow < 0)
        return;

    repaintRow (std::exchange (hoverRow, -1));
}

void HoverListBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel event over the rows reaches the viewport, which scrolls for it, and then this
    // listener; scrolling again here would move the list twice per notch.
    if (watchedContent != nullptr
        && (e.originalComponent == watchedContent.getComponent() || watchedContent->isParentOf (e.originalComponent)))
        return;

    juce::ListBox::mouseWheelMove (e, wheel);
}

//==============================================================================
const juce::String PresetCalloutContent::syncWarningText {
    "Some factory presets couldn't be updated. If this continues, contact support."
};

// visibleRows is declared before allRows, so it is initialised first and allRows receives a copy
// of the full list; visibleRows is replaced by the filtered rows below.
PresetCalloutContent::PresetCalloutContent (std::vector<PresetMenuItem> rows,
                                            std::function<void (const juce::String&)> loadCallback,
                                            std::function<void()> saveCallback,
                                            std::function<void()> deleteCallback,
                                            bool deleteAllowed,
                                            FolderExpandedMap* expandedStateMap,
                                            std::function<void()> closeCallback)
    : visibleRows (std::move (rows)),
      allRows (visibleRows),
      expandedState (expandedStateMap),
      onLoad (std::move (loadCallback)),
      onSave (std::move (saveCallback)),
      onDelete (std::move (deleteCallback)),
      onClose (std::move (closeCallback)),
      canDelete (deleteAllowed)
{
    // The warning stays hidden until resized finds that the preset sync failed.
    addChildComponent (warningLabel);
    addAndMakeVisible (listBox);
    setOpaque (false);

    listBox.setMultipleSelectionEnabled (false);
    listBox.setRowHeight (rowHeight);
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    listBox.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    listBox.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x80FFFFFFu));
    listBox.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, orlenk::ui::palette::grey38);

    auto& expanded = expandedMap();

    // emplace inserts only missing keys, so new folders start expanded while states already kept
    // in a shared map survive.
    for (const auto& row : allRows)
        if (row.kind == PresetMenuItem::folderHeader)
            expanded.emplace (presetMenuRowKey (row), true);

    rebuildVisibleRows();

    if (const auto current = firstCurrentRow(); current >= 0)
        listBox.selectRow (current, true, true);

    // The first resized selects the current row and scrolls to it once the list has its real size.
    scrollToCurrentPending = true;
    setWantsKeyboardFocus (true);
}

FolderExpandedMap& PresetCalloutContent::expandedMap() noexcept
{
    // The caller's map keeps folder states across openings; without it a per-instance map is used.
    return expandedState != nullptr ? *expandedState : localExpandedState;
}

void PresetCalloutContent::setPinnedPosition (juce::Point<int> position)
{
    pinnedPosition = position;
    hasPinnedPosition = true;
}

void PresetCalloutContent::toggleFolder (const PresetMenuItem& header)
{
    const auto key = presetMenuRowKey (header);
    auto& expanded = expandedMap();
    // The state is read through isPresetFolderExpanded, not the map directly, so a key not yet in
    // the map toggles from that function's answer.
    expanded[key] = ! isPresetFolderExpanded (expanded, header);
    lastToggledKey = key;
    scrollToToggledKey = true;
    rebuildVisibleRows();
}

int PresetCalloutContent::firstCurrentRow() const
{
    for (size_t i = 0; i < visibleRows.size(); ++i)
        if (visibleRows[i].kind == PresetMenuItem::preset && visibleRows[i].isCurrent)
            return (int) i;

    return -1;
}

void PresetCalloutContent::rebuildVisibleRows()
{
    // The scroll position is saved before updateContent so the list does not jump when rows
    // change.
    const auto previousPosition = listBox.getViewport()->getViewPosition();
    // The flag is consumed here, so only the rebuild right after a toggle scrolls to the header.
    const auto scrollToToggled = std::exchange (scrollToToggledKey, false);

    visibleRows = visiblePresetMenuRows (allRows, expandedMap());
    listBox.updateContent();
    fitToRows();

    auto position = previousPosition;

    if (scrollToToggled)
    {
        for (size_t i = 0; i < visibleRows.size(); ++i)
        {
            if (visibleRows[i].kind == PresetMenuItem::folderHeader && presetMenuRowKey (visibleRows[i]) == lastToggledKey)
            {
                // Puts the toggled header at the top, e.g. visible index 5 gives y = 140.
                position.y = (int) i * rowHeight;
                break;
            }
        }
    }

    listBox.getViewport()->setViewPosition (position);

    // Indices shift after a rebuild, so the current preset is found again. If it sits in a
    // collapsed folder, nothing is selected.
    if (const auto current = firstCurrentRow(); current >= 0)
    {
        listBox.selectRow (current, true, true);

        // After a toggle the header's position wins over scrolling to the current preset.
        if (! scrollToToggled)
            scrollRowNearTop (current);
    }
    else
    {
        listBox.deselectAllRows();
    }

    repaint();
}

void PresetCalloutContent::scrollRowNearTop (int row)
{
    auto* viewport = listBox.getViewport();
    // Leaves one row above the target in view, e.g. row 6 at height 28 gives y = 140; rows 0 and 1
    // both give 0.
    viewport->setViewPosition (viewport->getViewPositionX(), juce::jmax (row - 1, 0) * listBox.getRowHeight());
}

void PresetCalloutContent::fitToRows()
{
    // Gives 28 pixels per row for up to 14 rows, plus 8 for the 4-pixel margins. For example, 3
    // rows give 92 and 20 rows give 400, with the rest scrolling.
    const auto height = rowHeight * juce::jmin ((int) visibleRows.size(), maxShownRows) + 8;
    auto* box = findParentComponentOfClass<juce::CallOutBox>();

    // When not inside a call-out box, e.g. during construction, only the content's height changes.
    if (box == nullptr)
    {
        setSize (getWidth(), height);
        return;
    }

    // The pinned position is used if one was set, otherwise the box's current top-left.
    const auto position = hasPinnedPosition ? pinnedPosition : box->getPosition();

    if (height != getHeight())
    {
        setSize (getWidth(), height);
        box->setSize (getWidth(), height);
    }

    box->setTopLeftPosition (position);

    // The same position is applied again from the message loop after a short delay, so it holds
    // even if the box is moved in between. The SafePointer skips this if the box has been deleted.
    juce::Timer::callAfterDelay (1, [safeBox = juce::Component::SafePointer<juce::CallOutBox> (box), position]
                                 {
                                     if (auto* alive = safeBox.getComponent())
                                         alive->setTopLeftPosition (position);
                                 });
}

void PresetCalloutContent::selectCurrentRow()
{
    if (const auto current = firstCurrentRow(); current >= 0)
    {
        listBox.selectRow (current, true, true);
        scrollRowNearTop (current);
    }
}

void PresetCalloutContent::resized()
{
    // 4-pixel margins on every side; sizes below 8 clamp to 0.
    const auto innerWidth = juce::jmax (getWidth() - 8, 0);
    const auto innerHeight = juce::jmax (getHeight() - 8, 0);
    auto listTop = 4;
    auto listHeight = innerHeight;

    // The atomic flag is read on every layout, so the warning shows or hides according to its
    // value at that moment.
    if (kol::state::factoryPresetSyncFailed.load())
    {
        warningLabel.setVisible (true);
        warningLabel.setFont (juce::Font (14.0f));
        warningLabel.setColour (juce::Label::textColourId, juce::Colours::white);
        warningLabel.setText (syncWarningText, juce::dontSendNotification);

        // The warning gets its preferred height, capped at half the inner height. For example,
        // inner 392 with preferred 60 gives 60, and preferred 250 gives 196.
        const auto warningHeight = juce::jmin (innerHeight, juce::jmin (warningLabel.getPreferredHeight (innerWidth), innerHeight / 2));
        warningLabel.setBounds (4, 4, innerWidth, warningHeight);
        listTop += warningHeight;
        listHeight -= warningHeight;
    }
    else
    {
        warningLabel.setVisible (false);
    }

    listBox.setBounds (4, listTop, innerWidth, listHeight);

    // Runs only on the first layout after construction.
    if (std::exchange (scrollToCurrentPending, false))
        selectCurrentRow();
}

void PresetCalloutContent::paint (juce::Graphics& g)
{
    // Uses the same style as makeCalloutPanelStyle, but with a 12-pixel corner instead of 18.
    auto style = makeCalloutPanelStyle (orlenk::ui::palette::grey4C);
    style.cornerRadius = 12.0f;
    orlenk::ui::drawPanel (g, getLocalBounds().toFloat(), style);
}

//==============================================================================
int PresetCalloutContent::getNumRows()
{
    return (int) visibleRows.size();
}

void PresetCalloutContent::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // Out-of-range row numbers draw nothing.
    if (rowNumber < 0 || rowNumber >= (int) visibleRows.size())
        return;

    const auto& row = visibleRows[(size_t) rowNumber];
    const auto isFooter = row.kind == PresetMenuItem::savePreset || row.kind == PresetMenuItem::deleteCurrentPreset;
    // Only the delete row can be unusable, and only when deleting is not allowed.
    const auto usable = row.kind != PresetMenuItem::deleteCurrentPreset || canDelete;
    // Insets the fill 4 pixels on each side and 2 on top and bottom, so a 28-pixel row gets a
    // 24-pixel pill.
    const juce::Rectangle<float> background (4.0f, 2.0f, (float) juce::jmax (width - 8, 0), (float) juce::jmax (height - 4, 0));

    // The current preset is always filled. Footer rows are filled only when selected and usable.
    // Headers and separators never get a fill, neither this one nor the hover one.
    if ((row.kind == PresetMenuItem::preset && row.isCurrent) || (isFooter && rowIsSelected && usable))
    {
        g.setColour (currentRowFill);
        g.fillRoundedRectangle (background, 12.0f);
    }
    else if ((row.kind == PresetMenuItem::preset || isFooter) && rowNumber == listBox.getHoverRow())
    {
        g.setColour (hoverRowFill);
        g.fillRoundedRectangle (background, 12.0f);
    }

    // Keeps a 20-pixel right margin for text, e.g. width 300 gives l = 280.
    const auto l = juce::jmax (width - 20, 0);
    const auto textHeight = juce::jmax (height, 0);
    const auto drawText = [&g] (const juce::String& text, juce::Rectangle<int> area)
    { g.drawText (text, area, juce::Justification::centredLeft, true); };

    switch (row.kind)
    {
        case PresetMenuItem::folderHeader:
            g.setFont (orlenk::ui::getBoldFont (18.0f));
            g.setColour (juce::Colours::white);
            // The header text stops up to 26 pixels short of l, leaving room for the icon at l −
            // 10 to l + 10; with l = 280 the text spans 10 to 264 and the icon 270 to 290.
            drawText (row.label, { 10, 0, l - juce::jmin (l, 26), textHeight });
            drawFolderIcon (g, juce::Rectangle<int> (l - 10, 6, 20, juce::jmax (height - 12, 0)).toFloat(),
                            isPresetFolderExpanded (expandedMap(), row) ? 0.9f : 0.45f);
            break;

        case PresetMenuItem::preset:
            g.setFont (orlenk::ui::getMediumFontWithFallback (17.0f));
            g.setColour (juce::Colours::white);

            if (row.isCurrent)
            {
                // The check mark takes the first m pixels (at most 16) and the label follows with
                // two spaces; other presets are padded with seven spaces instead of an offset.
                const auto m = juce::jmin (l, 16);
                drawCheckMark (g, juce::Rectangle<int> (12, 6, juce::jmax (m - 4, 0), juce::jmax (height - 12, 0)).toFloat());
                drawText ("  " + row.label, { m + 10, 0, l - m, textHeight });
            }
            else
            {
                drawText ("       " + row.label, { 10, 0, l, textHeight });
            }
            break;

        case PresetMenuItem::separator:
            g.setColour (orlenk::ui::palette::black);
            // The line sits at half height, 8 pixels in from each side.
            g.drawLine (8.0f, (float) (height / 2), (float) (width - 8), (float) (height / 2), 1.0f);
            break;

        case PresetMenuItem::savePreset:
        case PresetMenuItem::deleteCurrentPreset:
            g.setFont (orlenk::ui::getMediumFontWithFallback (17.0f));
            // An unusable delete row is drawn in disabledText.
            g.setColour (usable ? juce::Colours::white : disabledText);
            drawText (row.kind == PresetMenuItem::savePreset ? "Save Preset" : "Delete Current Preset", { 10, 0, l, textHeight });
            break;

        default:
            break;
    }
}

void PresetCalloutContent::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= (int) visibleRows.size())
        return;

    // A copy is taken because toggleFolder replaces visibleRows, which would leave a reference
    // dangling.
    const auto item = visibleRows[(size_t) row];
    // The callbacks may delete this content, so closeIfAlive checks the SafePointer before calling
    // onClose.
    juce::Component::SafePointer<PresetCalloutContent> self (this);

    const auto closeIfAlive = [&self]
    {
        if (auto* alive = self.getComponent(); alive != nullptr && alive->onClose)
            alive->onClose();
    };

    switch (item.kind)
    {
        case PresetMenuItem::folderHeader:
            toggleFolder (item);
            // This also clears the current preset that the rebuild just reselected; paint still
            // fills that row from isCurrent.
            listBox.deselectAllRows();
            break;

        case PresetMenuItem::preset:
            listBox.selectRow (row, true, true);

            if (onLoad)
                onLoad (item.id);

            closeIfAlive();
            break;

        case PresetMenuItem::savePreset:
            if (onSave)
                onSave();

            closeIfAlive();
            break;

        case PresetMenuItem::deleteCurrentPreset:
            // Delete runs only when allowed, but the callout closes either way.
            if (canDelete && onDelete)
                onDelete();

            closeIfAlive();
            break;

        default:
            // Separators and other kinds only clear the selection.
            listBox.deselectAllRows();
            break;
    }
}
} // namespace MurDialog
