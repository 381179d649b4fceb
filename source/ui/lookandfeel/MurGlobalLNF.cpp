/*
 * Makes a font-mapping look-and-feel the framework default while a shared Installation lives, and
 * gives call-out boxes a style that draws nothing around their content.
 */
#include "ui/lookandfeel/MurGlobalLNF.h"

#include "ui/lookandfeel/EmbeddedFonts.h"

namespace orlenk::ui
{
juce::Typeface::Ptr MurGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    return resolveTypefaceForFont (embeddedTypefaces(), font);
}

void TransparentCalloutLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox&,
                                                              juce::Graphics&,
                                                              const juce::Path&,
                                                              juce::Image&)
{
}

int TransparentCalloutLookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox&)
{
    return 0;
}

GlobalLookAndFeelScope::Installation::Installation()
    : previousDefault (&juce::LookAndFeel::getDefaultLookAndFeel())
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    // Typefaces the framework already resolved through the old default must not be reused.
    juce::Typeface::clearTypefaceCache();
}

GlobalLookAndFeelScope::Installation::~Installation()
{
    // Restores only if ours is still the default; a default someone else installed meanwhile
    // stays.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (previousDefault.get());

    // Cleared again so typefaces resolved through this look-and-feel are not reused after it goes.
    juce::Typeface::clearTypefaceCache();
}
} // namespace orlenk::ui
