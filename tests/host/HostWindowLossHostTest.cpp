// The built KOL.vst3's editor inside a host window that the host destroys under it, as a DAW may
// when its plug-in window closes. Inside a DAW an X error that reaches the process's error handler
// ends the host: none may come from the plug-in's requests. Real X windows: run under xvfb-run -a.

#include "HostedPlugin.h"

#if JUCE_LINUX

#include "support/TestEnvironment.h"
#include "support/X11TestSupport.h"
#include "ui/EditorWindowHarness.h"

#include <gtest/gtest.h>

namespace
{
using kol::test::pumpUntil;
using kol::test::ui::EditorWindow;

struct HostWindowLoss
{
    const char* name;
    bool focusOnHostWindow; // the host keeps the keyboard focus on its window around the editor
    bool unmapFirst;        // the host hides its window before destroying it
};

void PrintTo (const HostWindowLoss& loss, std::ostream* os)
{
    *os << loss.name;
}

class HostWindowDestroyed : public ::testing::TestWithParam<HostWindowLoss>
{
};

float brightnessAt (const juce::Image& image, juce::Point<int> p)
{
    return image.isValid() ? image.getPixelAt (p.x, p.y).getBrightness() : -1.0f;
}
} // namespace

TEST_P (HostWindowDestroyed, UnderAnOpenEditorNoXErrorReachesTheHost)
{
    const auto& loss = GetParam();
    juce::String error;
    auto plugin = kol::host::loadVst3 (kol::host::defaultBundle(), 48000.0, 512, 2, error);
    ASSERT_NE (plugin, nullptr) << error;

    auto* editor = plugin->createEditorIfNeeded();
    ASSERT_NE (editor, nullptr);
    EditorWindow window { std::unique_ptr<juce::Component> (editor) };
    ASSERT_NE (window.peer(), nullptr);
    ASSERT_TRUE (pumpUntil ([&window] { return brightnessAt (window.screenPixels(), { 256, 440 }) > 0.15f; }))
        << "the editor never showed";

    const auto errorsBefore = kol::test::xErrorsOfOtherConnections();
    auto* hostWindow = window.peer()->getNativeHandle();

    if (loss.focusOnHostWindow)
    {
        ASSERT_TRUE (kol::test::focusNativeWindow (hostWindow));
        ASSERT_TRUE (kol::test::pumpPostedMessages());
    }

    if (loss.unmapFirst)
    {
        ASSERT_TRUE (kol::test::unmapNativeWindow (hostWindow));
        ASSERT_TRUE (kol::test::pumpPostedMessages());
    }

    ASSERT_TRUE (kol::test::destroyNativeWindow (hostWindow));
    ASSERT_TRUE (kol::test::pumpPostedMessages());

    // The host then takes the editor away: the plug-in destroys its window, which went with the
    // host's, and waits for the server's answer, so every error of its requests has arrived after.
    plugin->editorBeingDeleted (editor);
    window.close();

    EXPECT_EQ (kol::test::xErrorsOfOtherConnections(), errorsBefore)
        << "the plug-in's X requests on vanished windows reached the host's error handler";

    // The plug-in still works: it processes audio after its window went.
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
}

INSTANTIATE_TEST_SUITE_P (HostWindowLoss, HostWindowDestroyed,
                          ::testing::Values (HostWindowLoss { "Plain", false, false },
                                             HostWindowLoss { "WhileTheHostKeepsTheFocusOnIt", true, false },
                                             HostWindowLoss { "AfterTheHostHidIt", true, true }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

#endif
