#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orlenk::ui
{
// A full-size overlay that fades its content in and out over 250 ms (smoothstep) and dims what lies
// behind it with a black backdrop. Of the hosts that share a parent, at most one paints the
// backdrop: a host that opens takes it over at its current level, a host that closes hands it down
// to the topmost host that stays, so stacked dialogs never flicker.
class ModalTransitionHost : public juce::Component,
                            public juce::Timer
{
public:
    static constexpr double fadeDurationMs = 250.0;
    static constexpr int fadeTimerIntervalMs = 16;
    static constexpr float backdropOpacity = 0.55f; // black at alpha 140 when fully open

    ModalTransitionHost();
    ~ModalTransitionHost() override;

    // Starts the opening fade, taking the backdrop over from the host that dims now, if any.
    void beginOpen();

    // Starts the closing fade; onClosed runs once when it has ended (and may delete this host).
    // A host that is already closing drops the new callback unrun.
    void beginClose (std::function<void()> onClosed);

    bool isClosing() const noexcept { return closing; }
    bool isDimEnabled() const noexcept { return dimEnabled; }
    float getDimLevel() const noexcept { return dim; }

    // The first child: it holds the content, and its alpha is the content's fade level.
    juce::Component* getHolder() const noexcept { return holder.get(); }

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

protected:
    std::unique_ptr<juce::Component> holder;

private:
    void startFade();

    std::function<void()> onClosed;
    double fadeStartMs = 0.0;
    float closeStartAlpha = 0.0f;
    float dimStart = 0.0f;
    float dim = 0.0f;
    bool closing = false;
    bool dimEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalTransitionHost)
};
} // namespace orlenk::ui
