/*
 * Runs the interface-size menu: a modal call-out box inside the content, kept on top, holding one
 * row per table size that fits the screen. Opening builds or reuses the rows, enters modal state
 * and fades in. A choice, Escape or a click outside closes it: it fades out and leaves modal state
 * on a later message. The surface's timer dismisses it for good when the fade ends.
 */
#include "ui/controls/AnimationClock.h"
#include "ui/lookandfeel/Palette.h"
#include "ui/rescale/ScaleTable.h"
#include "ui/rescale/SurfaceParts.h"

namespace murRescale
{
namespace
{
// The menu's right edge sits 4 pixels left of the button, its bottom 8 above the content's.
constexpr int menuOffsetLeftOfButton = 84;
constexpr int menuGapAboveBottom = 8;
} // namespace

void Surface::toggleMenu()
{
    if (menuState == menuOpening || menuState == menuOpen)
        closeMenu();
    else
        openMenu();
}

void Surface::openMenu()
{
    // No menu opens while a size is still being negotiated with the host.
    if (pendingPercent != 0)
        return;

    if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modal != menuBoxSafe.getComponent())
        return;

    if (menuState == menuOpening || menuState == menuOpen)
        return;

    std::vector<int> available;

    for (const auto percent : scaleTable)
        if (fitsOnScreen (percent))
            available.push_back (percent);

    // A screen too small for every size still offers 75.
    if (available.empty())
        available.push_back (smallestPercent);

    // Rows are rebuilt only when the fitting sizes differ from those listed. Otherwise the box is
    // reused, even one still fading out.
    if (menuBoxSafe.getComponent() == nullptr || menu == nullptr || ! menu->listsExactly (available))
    {
        dismissMenuNow();

        // The callback holds a SafePointer, so a choice that arrives after the surface is gone
        // does nothing.
        menu = std::make_unique<Menu> (available, font, [safeThis = juce::Component::SafePointer<Surface> (this)] (int percent)
        {
            if (auto* surface = safeThis.getComponent())
                surface->chooseScale (percent);
        });

        menuBox = std::make_unique<MenuBox> (*this, *menu, resizeButton->getBounds(), *content);
        menuBoxSafe = menuBox.get();
        menuBox->setLookAndFeel (menuLook.get());
        menuBox->setArrowSize (0.0f);
        menuBox->addComponentListener (this);
        positionMenu();
        // Starts transparent; startMenuFade below brings it in from 0.
        menuBox->setAlpha (0.0f);
    }

    for (const auto& row : menu->getRows())
    {
        row->setCurrent (row->getPercent() == currentPercent);
        row->setEnabled (fitsOnScreen (row->getPercent()));
    }

    menuBox->setInterceptsMouseClicks (true, true);
    menuBox->setVisible (true);

    // A box reopened while closing may still be modal, so it is not entered twice.
    if (! menuBox->isCurrentlyModal (false))
        menuBox->enterModalState (true, nullptr, false);

    menuState = menuOpening;
    resizeButton->setMenuOpen (true);
    startMenuFade (1.0f);
}

void Surface::chooseScale (int percent)
{
    // A row clicked during the fade-out does nothing.
    if (menuState != menuOpening && menuState != menuOpen)
        return;

    closeMenu();

    // Checked again, as the window may have moved to another display since the menu opened.
    if (fitsOnScreen (percent))
        applyScale (percent, true);
}

void Surface::closeMenu()
{
    if (menuBoxSafe.getComponent() == nullptr || (menuState != menuOpening && menuState != menuOpen))
        return;

    menuState = menuClosing;

    // The keys go back to the content, unless the user has moved on to another window.
    if (auto* peer = menuBox->getPeer(); peer != nullptr && peer->isFocused() && menuBox->hasKeyboardFocus (true))
        content->grabKeyboardFocus();

    // Clicks pass through the box while it fades out.
    menuBox->setInterceptsMouseClicks (false, false);
    resizeButton->setMenuOpen (false);
    startMenuFade (0.0f);

    // Leaves modal state on a later message, and only if the menu is still closing then; reopening
    // in between keeps it modal.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<Surface> (this)]
    {
        auto* surface = safeThis.getComponent();

        if (surface == nullptr || surface->menuState != menuClosing)
            return;

        if (auto* box = surface->menuBoxSafe.getComponent())
            box->exitModalState (0);
    });
}

void Surface::dismissMenuNow()
{
    if (menuBox != nullptr)
    {
        menuBox->removeComponentListener (this);
        // The look-and-feel is owned by the surface and is detached before the box is destroyed.
        menuBox->setLookAndFeel (nullptr);
        menuBox->exitModalState (0);
        menuBox->setVisible (false);
    }

    menuBox.reset();
    menu.reset();
    menuState = menuClosed;
    resizeButton->setMenuOpen (false);
    resizeButton->restartHighlight();
}

void Surface::startMenuFade (float targetAlpha)
{
    auto* box = menuBoxSafe.getComponent();
    // Starting from the box's current alpha, a fade reversed midway goes on from where it stands
    // instead of jumping.
    fadeStartAlpha = box != nullptr ? box->getAlpha() : 0.0f;
    fadeTargetAlpha = targetAlpha;
    fadeStartMs = orlenk::ui::nowMs();
    startTimer (fadeIntervalMs);
}

void Surface::positionMenu()
{
    auto* box = menuBoxSafe.getComponent();

    if (box == nullptr)
        return;

    const auto height = box->getHeight();
    // With content 500 high and a box 132 high, the box's top lands at 360.
    box->setBounds (resizeButton->getX() - menuOffsetLeftOfButton,
                    contentHeight - height - menuGapAboveBottom,
                    Menu::width,
                    height);
}

//==============================================================================
Surface::MenuBox::MenuBox (Surface& owner, Menu& menuToShow, juce::Rectangle<int> buttonArea, juce::Component& parent)
    : juce::CallOutBox (menuToShow, buttonArea, &parent),
      surface (&owner)
{
    setWantsKeyboardFocus (true);

    // The content restacks its own children after every change; none of them may cover the menu.
    setAlwaysOnTop (true);
}

bool Surface::MenuBox::keyPressed (const juce::KeyPress& key)
{
    // While the menu is open it takes every key, so none reaches the editor behind it.
    if (key.isKeyCode (juce::KeyPress::escapeKey))
        if (auto* owner = surface.getComponent())
            owner->closeMenu();

    return true;
}

void Surface::MenuBox::inputAttemptWhenModal()
{
    // A click outside the modal box closes the menu.
    if (auto* owner = surface.getComponent())
        owner->closeMenu();
}

//==============================================================================
Surface::Menu::Menu (const std::vector<int>& percents, const juce::Font& font, std::function<void (int)> onChoose)
{
    const auto count = (int) percents.size();
    setSize (width, rowHeight * count + 2 * padding);

    for (int i = 0; i < count; ++i)
    {
        const auto percent = percents[(size_t) i];
        auto row = std::make_unique<Row> (percent, font, i == 0, i == count - 1);
        row->setBounds (0, padding + rowHeight * i, width, rowHeight);
        // Each row's click captures its own percentage.
        row->onClick = [onChoose, percent] { onChoose (percent); };
        addAndMakeVisible (*row);
        rows.push_back (std::move (row));
    }
}

bool Surface::Menu::listsExactly (const std::vector<int>& percents) const
{
    if (percents.size() != rows.size())
        return false;

    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->getButtonText() != juce::String (percents[i]) + "%")
            return false;

    return true;
}

void Surface::Menu::paint (juce::Graphics& g)
{
    g.setColour (orlenk::ui::palette::grey38);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 12.0f);
}
} // namespace murRescale
