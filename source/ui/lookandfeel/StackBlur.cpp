/*
 * Blurs an image in place with a stack blur: every row is blurred, then every column, each line by
 * one reused LineBlur. Along a line each output is a triangle-weighted mean of the 2r+1 pixels
 * around it, weights 1 up to r+1 and back to 1, kept as running sums so the per-pixel work does
 * not grow with the radius. Edge pixels are repeated beyond both ends of a line.
 */
#include "ui/lookandfeel/StackBlur.h"

#include <array>

namespace orlenk::ui
{
namespace
{
constexpr int maxRadius = 254;
// One stack sized for the largest radius serves every radius.
constexpr int maxStackSize = 2 * maxRadius + 1;

// The published tables: (sum × multiplier) >> shift divides by (radius + 1)².
constexpr std::array<juce::uint16, 255> multiplierTable {
    512, 512, 456, 512, 328, 456, 335, 512, 405, 328, 271, 456, 388, 335, 292, 512,
    454, 405, 364, 328, 298, 271, 496, 456, 420, 388, 360, 335, 312, 292, 273, 512,
    482, 454, 428, 405, 383, 364, 345, 328, 312, 298, 284, 271, 259, 496, 475, 456,
    437, 420, 404, 388, 374, 360, 347, 335, 323, 312, 302, 292, 282, 273, 265, 512,
    497, 482, 468, 454, 441, 428, 417, 405, 394, 383, 373, 364, 354, 345, 337, 328,
    320, 312, 305, 298, 291, 284, 278, 271, 265, 259, 507, 496, 485, 475, 465, 456,
    446, 437, 428, 420, 412, 404, 396, 388, 381, 374, 367, 360, 354, 347, 341, 335,
    329, 323, 318, 312, 307, 302, 297, 292, 287, 282, 278, 273, 269, 265, 261, 512,
    505, 497, 489, 482, 475, 468, 461, 454, 447, 441, 435, 428, 422, 417, 411, 405,
    399, 394, 389, 383, 378, 373, 368, 364, 359, 354, 350, 345, 341, 337, 332, 328,
    324, 320, 316, 312, 309, 305, 301, 298, 294, 291, 287, 284, 281, 278, 274, 271,
    268, 265, 262, 259, 257, 507, 501, 496, 491, 485, 480, 475, 470, 465, 460, 456,
    451, 446, 442, 437, 433, 428, 424, 420, 416, 412, 408, 404, 400, 396, 392, 388,
    385, 381, 377, 374, 370, 367, 363, 360, 357, 354, 350, 347, 344, 341, 338, 335,
    332, 329, 326, 323, 320, 318, 315, 312, 310, 307, 304, 302, 299, 297, 294, 292,
    289, 287, 285, 282, 280, 278, 275, 273, 271, 269, 267, 265, 263, 261, 259
};

constexpr std::array<juce::uint8, 255> shiftTable {
    9, 11, 12, 13, 13, 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17,
    17, 17, 17, 17, 17, 17, 18, 18, 18, 18, 18, 18, 18, 18, 18, 19,
    19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20,
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 21,
    21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
    21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22,
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24
};

// Blurs count pixels of numChannels interleaved bytes, step bytes apart, starting at first.
template <size_t numChannels>
class LineBlur
{
public:
    // Radius must already be in 2..254: it indexes the tables and sizes the window inside the
    // fixed stack.
    explicit LineBlur (int blurRadius)
        : radius (blurRadius),
          stackSize (2 * blurRadius + 1),
          multiplier (multiplierTable[(size_t) blurRadius]),
          shift (shiftTable[(size_t) blurRadius])
    {
    }

    void run (juce::uint8* first, int count, int step)
    {
        const auto last = count - 1;
        juce::uint32 sum[numChannels] {}, sumIn[numChannels] {}, sumOut[numChannels] {};

        // The left half and centre, r+1 slots, all hold the line's first pixel, weighted 1 to r+1;
        // sumOut holds these.
        for (int i = 0; i <= radius; ++i)
            push (i, first, [&] (size_t c, juce::uint32 v) { sum[c] += v * (juce::uint32) (i + 1); sumOut[c] += v; });

        // Right half weighted r down to 1 and summed into sumIn; with r = 2 the weights are 1, 2,
        // 3 then 2, 1, total 9 = (r+1)², matching the divisor.
        for (int i = 1; i <= radius; ++i)
        {
            // Lines shorter than the radius repeat their last pixel; a one-pixel line outputs
            // itself.
            const auto* src = first + juce::jmin (i, last) * step;
            push (i + radius, src, [&] (size_t c, juce::uint32 v) { sum[c] += v * (juce::uint32) (radius + 1 - i); sumIn[c] += v; });
        }

        auto stackPointer = radius;
        auto readIndex = juce::jmin (radius, last);
        auto* dst = first;

        for (int x = 0; x < count; ++x, dst += step)
        {
            for (size_t c = 0; c < numChannels; ++c)
                dst[c] = (juce::uint8) ((sum[c] * multiplier) >> shift);

            // Sliding one pixel on lowers every left-half weight by one, which subtracting sumOut
            // does.
            for (size_t c = 0; c < numChannels; ++c)
                sum[c] -= sumOut[c];

            // The slot r places behind the stack pointer holds the oldest pixel, which leaves the
            // window and is reused for the incoming one.
            auto stackStart = stackPointer + stackSize - radius;
            if (stackStart >= stackSize)
                stackStart -= stackSize;

            auto* slot = stack.data() + (size_t) stackStart * numChannels;

            for (size_t c = 0; c < numChannels; ++c)
                sumOut[c] -= slot[c];

            // Past the end the last pixel keeps being read, repeating it at the right edge.
            if (readIndex < last)
                ++readIndex;

            const auto* src = first + readIndex * step;

            for (size_t c = 0; c < numChannels; ++c)
            {
                slot[c] = src[c];
                sumIn[c] += src[c];
                // Adding sumIn raises every right-half weight by one, the new pixel entering at
                // weight 1.
                sum[c] += sumIn[c];
            }

            // The pixel at the advanced pointer becomes the new centre, moving from the right
            // half's sum to the left's.
            if (++stackPointer >= stackSize)
                stackPointer = 0;

            slot = stack.data() + (size_t) stackPointer * numChannels;

            for (size_t c = 0; c < numChannels; ++c)
            {
                sumOut[c] += slot[c];
                sumIn[c] -= slot[c];
            }
        }
    }

private:
    // Between them the two setup loops fill slots 0 to 2r, the whole window, so nothing from the
    // previous line leaks into the next.
    template <typename Accumulate>
    void push (int index, const juce::uint8* src, Accumulate&& accumulate)
    {
        auto* slot = stack.data() + (size_t) index * numChannels;

        for (size_t c = 0; c < numChannels; ++c)
        {
            slot[c] = src[c];
            accumulate (c, (juce::uint32) src[c]);
        }
    }

    const int radius, stackSize;
    const juce::uint32 multiplier, shift;
    std::array<juce::uint8, (size_t) maxStackSize * numChannels> stack {};
};

template <size_t numChannels>
void blurImage (juce::Image& image, int radius)
{
    if (! image.isValid())
        return;

    // Clamped again so direct callers also stay inside the tables.
    radius = juce::jlimit (2, maxRadius, radius);

    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    LineBlur<numChannels> blur (radius);

    // Rows step pixelStride bytes between pixels; columns step lineStride bytes between rows,
    // blurring the first numChannels bytes of each pixel.
    for (int y = 0; y < pixels.height; ++y)
        blur.run (pixels.getLinePointer (y), pixels.width, pixels.pixelStride);

    for (int x = 0; x < pixels.width; ++x)
        blur.run (pixels.getPixelPointer (x, 0), pixels.height, pixels.lineStride);
}
} // namespace

void stackBlurSingleChannel (juce::Image& image, int radius)
{
    blurImage<1> (image, radius);
}

void stackBlurRgb (juce::Image& image, int radius)
{
    blurImage<3> (image, radius);
}

void stackBlurArgb (juce::Image& image, int radius)
{
    blurImage<4> (image, radius);
}
} // namespace orlenk::ui
