#pragma once

#include "ui/controls/HoverAnimation.h"
#include "ui/lookandfeel/RoundedShape.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orlenk::ui
{
// The toolkit's general button: a rounded bar with a caption and a hover highlight that fades over
// 250 ms on its own 33 ms timer. Plain style: grey bar with a light or dark caption and a white
// hover ring (or a tinted background with hoverFill). Filled style: a coloured bar that blends
// towards a hover colour. Reads the component properties "role" and "menuHoverLock".
class BarButton : public juce::Button,
                  public juce::Timer
{
public:
    static constexpr int hoverTimerIntervalMs = 33;

    BarButton (const juce::String& buttonText, const juce::Font& captionFont);
    ~BarButton() override;

    // Appearance without a setter of its own.
    juce::Font font;
    bool forceLightText = false;
    bool hoverFill = false;
    juce::Justification justification { juce::Justification::centred };
    int textInset = 0;

    // Called on a right-button press instead of any click.
    std::function<void (const juce::MouseEvent&)> onRightClick;

    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }

    // Corners in clockwise order.
    void setRoundedCorners (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft);
    void setCornerRadius (float radius) noexcept { cornerRadius = radius; }
    float getCornerRadius() const noexcept { return cornerRadius; }
    RoundedCorners getRoundedCorners() const noexcept { return corners; }
    void setFilled (bool shouldBeFilled = true) noexcept { filled = shouldBeFilled; }
    void enableRoleColours (bool shouldUseRoleColours = true) noexcept { roleColours = shouldUseRoleColours; }
    void setCustomColours (juce::Colour background, juce::Colour caption);
    void setAdaptiveTextColour (bool shouldAdapt);
    void disableHoverHighlight();

    // Fades the hover level towards target; with "menuHoverLock" set the target is always 1.
    void animateHoverTo (float target);
    void resetHoverAnimation();

    float getHoverLevel() const noexcept { return hover.level; }
    bool isHoverAnimating() const noexcept { return hover.animating; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void timerCallback() override;

protected:
    // Whether the button is on screen, so its hover fade may run; the framework's isShowing.
    virtual bool isShownOnScreen() const { return isShowing(); }

private:
    struct Colours
    {
        juce::Colour background, caption;
    };

    Colours filledColours (float level) const;
    Colours plainColours (float level) const;
    bool hoverLocked() const;

    bool selected = false;
    float cornerRadius = 12.0f;
    RoundedCorners corners;
    bool filled = false;
    bool roleColours = false;
    bool hasCustomColours = false;
    juce::Colour customBackground, customText;
    bool adaptiveText = false;
    bool hoverHighlight = true;

    HoverAnimation hover;
    bool rightClickPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
} // namespace orlenk::ui
