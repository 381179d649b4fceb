/*
 * Draws dialog content as the default panel style with a 12-pixel corner radius; the animation
 * hook does nothing here and is left for subclasses.
 */
#include "ui/dialogs/MurModalContent.h"

#include "ui/lookandfeel/PanelStyle.h"

namespace MurDialog
{
namespace
{
constexpr float contentCornerRadius = 12.0f;
} // namespace

MurModalContent::MurModalContent()
{
    setOpaque (false);
}

MurModalContent::~MurModalContent() = default;

void MurModalContent::paint (juce::Graphics& g)
{
    auto style = orlenk::ui::defaultPanelStyle();
    style.cornerRadius = contentCornerRadius;
    orlenk::ui::drawPanel (g, getLocalBounds().toFloat(), style);
}

void MurModalContent::animationTick (juce::uint32)
{
}
} // namespace MurDialog
