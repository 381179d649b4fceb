/*
 * Copies the default panel style, changes only its corner radius, then draws it over the whole
 * bounds.
 */
#include "ui/controls/InfoPanel.h"

#include "ui/lookandfeel/PanelStyle.h"

namespace orlenk::ui
{
void InfoPanel::paint (juce::Graphics& g)
{
    auto style = defaultPanelStyle();
    style.cornerRadius = 12.0f;
    drawPanel (g, getLocalBounds().toFloat(), style);
}
} // namespace orlenk::ui
