/*
 * Renders blurred rounded-rectangle images for panel shadows and caches them by size, radius, blur
 * and colour, so each distinct shadow is drawn and blurred once.
 */
#include "ui/lookandfeel/ShadowImages.h"

#include "ui/controls/UiMath.h"
#include "ui/lookandfeel/StackBlur.h"

#include <map>
#include <tuple>

namespace orlenk::ui
{
namespace
{
using ShadowKey = std::tuple<int, int, int, int, juce::uint32>;

std::map<ShadowKey, juce::Image>& shadowImageCache()
{
    // Never pruned and never released, not even at unload.
    static auto* cache = new std::map<ShadowKey, juce::Image>();
    return *cache;
}

void blurByPixelFormat (juce::Image& image, int blur)
{
    const auto radius = juce::jlimit (2, 254, blur);

    switch (image.getFormat())
    {
        case juce::Image::SingleChannel: stackBlurSingleChannel (image, radius); break;
        case juce::Image::RGB: stackBlurRgb (image, radius); break;
        case juce::Image::ARGB: stackBlurArgb (image, radius); break;
        case juce::Image::UnknownFormat: break;
    }
}
} // namespace

int shadowImageMargin (int blur) noexcept
{
    // Blur 2 gives a 10-pixel margin, blur 52 gives 110; the floor of 6 matters only for negative
    // blur.
    return juce::jmax (2 * blur + 6, 6);
}

juce::Image makeShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur)
{
    const auto margin = shadowImageMargin (blur);
    juce::Image image (juce::Image::ARGB, width + 2 * margin, height + 2 * margin, true, juce::NativeImageType());

    {
        // The Graphics is scoped so its drawing is finished before the blur reads the pixels.
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRoundedRectangle ((float) margin, (float) margin, (float) width, (float) height, cornerRadius);
    }

    if (image.isValid() && blur > 0)
        blurByPixelFormat (image, blur);

    return image;
}

juce::Image getShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur)
{
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);
    blur = juce::jmax (2, blur);

    // Radius 18.0 keys as 1800, so radii that round to the same hundredth share one image.
    const ShadowKey key { width, height, (int) roundHalfEven (cornerRadius * 100.0), blur, colour.getARGB() };
    auto& cache = shadowImageCache();

    if (auto found = cache.find (key); found != cache.end())
        return found->second;

    auto image = makeShadowImage (width, height, cornerRadius, colour, blur);
    cache.emplace (key, image);
    return image;
}
} // namespace orlenk::ui
