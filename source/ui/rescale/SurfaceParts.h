#pragma once

#include "ui/controls/HoverAnimation.h"
#include "ui/rescale/Surface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace murRescale
{
// The corner button that opens the size menu. Its highlight fades in while the menu is open, the
// mouse is over it or it is held; only a press that started on it can click it.
class Surface::ResizeButton : public juce::Button,
                              private juce::Timer
{
public:
    ResizeButton();

    void setMenuOpen (bool isOpen);
    bool isMenuOpen() const noexcept { return menuOpen; }
    float getHighlightLevel() const noexcept { return highlight.level; }

    // The highlight fade restarted from nothing.
    void restartHighlight();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawAsHighlighted, bool shouldDrawAsDown) override;

private:
    void timerCallback() override;
    void updateHighlightTarget();

    juce::Path icon;
    bool pressStartedHere = false;
    bool menuOpen = false;
    orlenk::ui::HoverAnimation highlight;
};

// One size in the menu: "<percent>%", with a hover wash and a bar marking the current size.
class Surface::Row : public juce::Button,
                     private juce::Timer
{
public:
    Row (int percent, const juce::Font& font, bool roundTop, bool roundBottom);

    int getPercent() const noexcept { return percent; }
    bool isCurrent() const noexcept { return current; }
    void setCurrent (bool isCurrentSize);
    float getHoverLevel() const noexcept { return hover.level; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawAsHighlighted, bool shouldDrawAsDown) override;

private:
    void timerCallback() override;
    void fadeTo (float target);

    const int percent;
    const juce::Font font;
    const bool roundTop, roundBottom;
    bool current = false;
    orlenk::ui::HoverAnimation hover;
};

// The menu's panel: 80 wide, 32 per row plus 4 above and below.
class Surface::Menu : public juce::Component
{
public:
    static constexpr int width = 80;
    static constexpr int rowHeight = 32;
    static constexpr int padding = 4;

    Menu (const std::vector<int>& percents, const juce::Font& font, std::function<void (int)> onChoose);

    const std::vector<std::unique_ptr<Row>>& getRows() const noexcept { return rows; }
    bool listsExactly (const std::vector<int>& percents) const;

    void paint (juce::Graphics&) override;

private:
    std::vector<std::unique_ptr<Row>> rows;
};

// The call-out box that holds the menu as a child of the content, above every other child of it
// while it exists. It takes every key; Escape and a click outside it close the menu with its fade.
class Surface::MenuBox : public juce::CallOutBox
{
public:
    MenuBox (Surface& owner, Menu& menu, juce::Rectangle<int> buttonArea, juce::Component& parent);

    bool keyPressed (const juce::KeyPress&) override;
    void inputAttemptWhenModal() override;

private:
    orlenk::ui::WeakComponent<Surface> surface;
};

// Draws no call-out background or border: the menu paints its own panel.
class Surface::MenuLook : public juce::LookAndFeel_V4
{
public:
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }
};
} // namespace murRescale
