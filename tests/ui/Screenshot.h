#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kol::test::ui
{
// Writes the component as drawn on screen (children included) to screenshots/<name>.png beside the
// test executable, and returns the file.
inline juce::File writeScreenshot (juce::Component& component, const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("screenshots");
    folder.createDirectory();

    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();

    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return file;
}
} // namespace kol::test::ui
