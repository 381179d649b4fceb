#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// Base look-and-feel of the interface: maps every font, the framework's default fonts included,
// onto the embedded typefaces. Colours are LookAndFeel_V4's.
class MurGlobalLNF : public juce::LookAndFeel_V4
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
};

// Call-out boxes that show only their content: no arrow, fill, outline or border.
class TransparentCalloutLookAndFeel : public MurGlobalLNF
{
public:
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override;
};

// The framework resolves fonts created by name (labels, menus, text editors, the default
// sans-serif) only through its default look-and-feel. While at least one of these scopes lives, a
// shared MurGlobalLNF is that default, so no text of the interface falls back to a system font;
// the last scope puts the previous default back. Message thread only; an editor holds one as its
// first member, before any child component exists.
class GlobalLookAndFeelScope
{
public:
    GlobalLookAndFeelScope() = default;

private:
    class Installation;
    juce::SharedResourcePointer<Installation> installation;

    JUCE_DECLARE_NON_COPYABLE (GlobalLookAndFeelScope)
};

class GlobalLookAndFeelScope::Installation
{
public:
    Installation();
    ~Installation();

private:
    MurGlobalLNF lookAndFeel;
    juce::WeakReference<juce::LookAndFeel> previousDefault;

    JUCE_DECLARE_NON_COPYABLE (Installation)
};
} // namespace orlenk::ui
