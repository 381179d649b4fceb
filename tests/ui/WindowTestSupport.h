#pragma once

// Helpers for tests that show real windows (run them under xvfb-run): a small processor whose
// wrapper type the test chooses, a fake host window around an editor, display areas of a chosen
// size, mouse and key input through the window's peer, and screenshots.

#include "support/BareProcessor.h"
#include "support/TestEnvironment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kol::test::ui
{
inline bool hasDisplay()
{
    return ! juce::Desktop::getInstance().isHeadless()
           && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

#define KOL_SKIP_WITHOUT_DISPLAY()                                                   \
    if (! kol::test::ui::hasDisplay())                                               \
        GTEST_SKIP() << "needs a display: run under xvfb-run -a"

// Three parameters: "drive" and "mode" are automatable, "hidden" is not.
class SmallProcessor final : public kol::test::BareProcessor
{
public:
    SmallProcessor()
        : tree (*this, nullptr, "SMALL", makeLayout())
    {
    }

    // A processor as the given plug-in wrapper would create it.
    static std::unique_ptr<SmallProcessor> create (WrapperType type)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        auto processor = std::make_unique<SmallProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapperType_Undefined);
        return processor;
    }

    const juce::String getName() const override { return "Small"; }

    juce::AudioProcessorValueTreeState tree;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "drive", 1 }, "Drive",
                                                                 juce::NormalisableRange<float> (0.0f, 10.0f), 5.0f));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "mode", 1 }, "Mode", false));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "hidden", 1 }, "Hidden",
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f,
                                                                 juce::AudioParameterFloatAttributes().withAutomatable (false)));
        return layout;
    }
};

// A stand-in for the window a host puts an editor in. It follows the editor's size when it honours
// resize requests and keeps its own size when it ignores them. With a minimum width it rounds a
// narrower request up and gives the editor the window's size, as Ardour does (392 pixels).
class FakeHostWindow final : public juce::Component
{
public:
    FakeHostWindow (std::unique_ptr<juce::AudioProcessorEditor> editorToHost, bool honoursResizeRequests,
                    int minimumWidth = 0, juce::Point<int> position = { 40, 40 })
        : editor (std::move (editorToHost)), honours (honoursResizeRequests), minWidth (minimumWidth)
    {
        editor->setTopLeftPosition (0, 0);
        addAndMakeVisible (*editor);
        setBounds (juce::Rectangle<int> (editor->getWidth(), editor->getHeight()).withPosition (position));
        childBoundsChanged (editor.get());
        addToDesktop (0);
        setVisible (true);
        toFront (true);
    }

    ~FakeHostWindow() override
    {
        removeChildComponent (editor.get());
        editor.reset();
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (honours && child == editor.get())
        {
            const auto width = juce::jmax (minWidth, child->getWidth());
            setSize (width, child->getHeight());
            child->setSize (width, child->getHeight());
        }
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    juce::AudioProcessorEditor& getEditor() const { return *editor; }

    // Mouse input as the window system delivers it, in window coordinates.
    void mouseMoveTo (juce::Point<float> position) { send (position, {}); }

    void click (juce::Point<float> position, juce::ModifierKeys extra = {})
    {
        send (position, extra);
        send (position, extra.withFlags (juce::ModifierKeys::leftButtonModifier));
        send (position, extra);
    }

    bool pressKey (const juce::KeyPress& key) { return getPeer()->handleKeyPress (key); }

    // The window's content painted into a PNG file in the test executable's folder.
    juce::File writeScreenshot (const juce::String& name)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                .getParentDirectory().getChildFile ("screenshots");
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();

        const auto image = createComponentSnapshot (getLocalBounds(), true, 1.0f);
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (image, stream);
        return file;
    }

private:
    void send (juce::Point<float> position, juce::ModifierKeys mods)
    {
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                     juce::MouseInputSource::defaultPressure,
                                     juce::MouseInputSource::defaultOrientation,
                                     juce::Time::currentTimeMillis() + (eventTime += 10));
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool honours;
    int minWidth;
    juce::int64 eventTime = 0;
};

// Every display reports the given area, total and usable, while alive.
class ScopedDisplayArea
{
public:
    explicit ScopedDisplayArea (juce::Rectangle<int> area)
        : displays (const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays())),
          saved (displays.displays)
    {
        for (auto& display : displays.displays)
            display.totalArea = display.userArea = area;
    }

    ~ScopedDisplayArea() { displays.displays = saved; }

private:
    juce::Displays& displays;
    juce::Array<juce::Displays::Display> saved;

    JUCE_DECLARE_NON_COPYABLE (ScopedDisplayArea)
};

// Runs the message loop until the condition holds or the time is up; answers the condition.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        pumpMessages (10);
    }

    return true;
}
} // namespace kol::test::ui
