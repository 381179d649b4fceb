// The Windows side of X11TestSupport.h: what a real window shows and real input, through GDI and
// the system's input queue, as they run on Windows and under Wine.

#include "support/X11TestSupport.h"

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstring>

namespace kol::test
{
void createWindowManagerAtoms()
{
    // Windows has its own window manager.
}

juce::Image captureWindowPixels (void* nativeWindowHandle, int width, int height)
{
    auto* window = static_cast<HWND> (nativeWindowHandle);

    if (window == nullptr || width <= 0 || height <= 0)
        return {};

    // The window's surface as the screen gets it, child windows (a plug-in's embedded view)
    // included. Nothing is repainted for the capture: the window shows only what it painted itself.
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    auto* source = GetDC (window);
    auto* memory = CreateCompatibleDC (source);
    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    juce::Image image;

    if (memory != nullptr && bitmap != nullptr)
    {
        auto* previous = SelectObject (memory, bitmap);

        if (BitBlt (memory, 0, 0, width, height, source, 0, 0, SRCCOPY))
        {
            GdiFlush();
            image = juce::Image (juce::Image::RGB, width, height, false);
            const auto* pixels = static_cast<const juce::uint32*> (bits);

            for (int py = 0; py < height; ++py)
                for (int px = 0; px < width; ++px)
                {
                    const auto value = pixels[(size_t) py * (size_t) width + (size_t) px];
                    image.setPixelAt (px, py, juce::Colour ((juce::uint8) ((value >> 16) & 0xff),
                                                            (juce::uint8) ((value >> 8) & 0xff),
                                                            (juce::uint8) (value & 0xff)));
                }
        }

        SelectObject (memory, previous);
    }

    if (bitmap != nullptr)
        DeleteObject (bitmap);

    if (memory != nullptr)
        DeleteDC (memory);

    ReleaseDC (window, source);
    return image;
}

bool movePointerTo (juce::Point<int> screenPoint)
{
    return SetCursorPos (screenPoint.x, screenPoint.y) != 0;
}

bool setWindowShown (void* nativeWindowHandle, bool shown)
{
    auto* window = static_cast<HWND> (nativeWindowHandle);

    if (window == nullptr)
        return false;

    ShowWindow (window, shown ? SW_SHOWNA : SW_HIDE);
    return true;
}

bool clickAtScreenPoint (juce::Point<int> screenPoint, unsigned int button)
{
    if ((button != 1 && button != 3) || ! movePointerTo (screenPoint))
        return false;

    INPUT events[2] {};
    events[0].type = events[1].type = INPUT_MOUSE;
    events[0].mi.dwFlags = button == 1 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
    events[1].mi.dwFlags = button == 1 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
    return SendInput (2, events, sizeof (INPUT)) == 2;
}

bool pressKey (const char* keySymbolName)
{
    // A one-character key symbol names its character; other names have no Windows counterpart here.
    if (keySymbolName == nullptr || std::strlen (keySymbolName) != 1)
        return false;

    const auto scan = VkKeyScanA (keySymbolName[0]);

    if (scan == -1)
        return false;

    INPUT events[2] {};
    events[0].type = events[1].type = INPUT_KEYBOARD;
    events[0].ki.wVk = events[1].ki.wVk = (WORD) (scan & 0xff);
    events[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput (2, events, sizeof (INPUT)) == 2;
}
} // namespace kol::test
