#pragma once

#include "ui/controls/ShowingWatcher.h"
#include "ui/controls/WeakComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace murRescale
{
// Shows a fixed-size editor (the content) scaled to the surface's size, with the interface-size
// button in the content's bottom-right corner and a fading menu of the sizes that fit the screen.
// Room that a host adds beyond the scaled content shows the content's background colour
// (juce::ResizableWindow::backgroundColourId); to the content's right it continues the content's
// own painting at its right edge, so that bands and lines across the content reach the window's edge.
// A size is asked of the host through the resize request and taken as shown only after the host
// has had the window at that size on two timer ticks in a row; a chosen size is then stored in the
// settings file "Rescale-<product>.settings" (key "percent"). The timer runs only while the surface
// shows. Message thread only.
class Surface : public juce::Component,
                private juce::Timer,
                private juce::ComponentListener
{
public:
    class ResizeButton;
    class Menu;
    class Row;
    class MenuBox;
    class MenuLook;

    using ResizeRequest = std::function<void (int width, int height)>;

    enum MenuState
    {
        menuClosed = 0,
        menuOpening = 1,
        menuOpen = 2,
        menuClosing = 3
    };

    static constexpr int idleIntervalMs = 200;
    static constexpr int fadeIntervalMs = 16;
    static constexpr juce::uint32 fadeDurationMs = 250;
    static constexpr juce::uint32 giveUpAfterMs = 1500;

    Surface (std::unique_ptr<juce::AudioProcessorEditor> content,
             const juce::String& productName,
             const juce::Font& menuFont,
             ResizeRequest resizeRequest);
    ~Surface() override;

    // Options of the settings file (application name "Rescale-<product>", suffix "settings").
    juce::PropertiesFile::Options getSettingsOptions() const;

    // Whether the content at this percentage fits the user area of the display that holds the
    // surface, leaving 32 pixels of width and 72 of height for the host's window frame. True when
    // there is no window or display to ask.
    bool fitsOnScreen (int percent) const;

    // The table percentage the host shows the window at now, or 0.
    int detectCurrentScale() const;

    // Asks the host for the largest table size up to the request that fits the screen (75 when
    // none does); save stores it once the host has shown it.
    void applyScale (int requestedPercent, bool save);

    void openMenu();
    void closeMenu();
    void dismissMenuNow();
    void startMenuFade (float targetAlpha);
    void positionMenu();

    juce::AudioProcessorEditor& getContent() const noexcept { return *content; }
    ResizeButton& getResizeButton() const noexcept { return *resizeButton; }
    MenuBox* getMenuBox() const noexcept;
    Menu* getMenu() const noexcept { return menu.get(); }
    int getMenuState() const noexcept { return menuState; }
    int getSavedPercent() const noexcept { return savedPercent; }
    int getCurrentPercent() const noexcept { return currentPercent; }
    int getPendingPercent() const noexcept { return pendingPercent; }
    using juce::Timer::isTimerRunning;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void showingChanged (bool showing);
    void stopWhileHidden();

    void layout();
    void toggleMenu();
    void chooseScale (int percent);
    void followHostSize();
    void storePercent (int percent);
    void requestSize (int percent);

    std::unique_ptr<juce::AudioProcessorEditor> content;
    const juce::String settingsName;
    const juce::Font font;
    const ResizeRequest requestResize;

    std::unique_ptr<ResizeButton> resizeButton;
    std::unique_ptr<MenuLook> menuLook;

    int menuState = menuClosed;
    float fadeStartAlpha = 0.0f, fadeTargetAlpha = 0.0f;
    juce::uint32 fadeStartMs = 0;

    std::unique_ptr<Menu> menu;
    std::unique_ptr<MenuBox> menuBox;
    orlenk::ui::WeakComponent<MenuBox> menuBoxSafe;

    int savedPercent = 100, currentPercent = 0, pendingPercent = 0;
    int contentWidth = 0, contentHeight = 0;

    // The last usable scale: a surface of no size keeps it rather than make a singular transform.
    float contentScale = 1.0f;

    bool saveRequested = false, pendingConfirmed = false, shrunkToFit = false;
    juce::uint32 pendingSince = 0;

    orlenk::ui::ShowingWatcher showingWatcher { *this, [this] (bool showing) { showingChanged (showing); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Surface)
};
} // namespace murRescale
