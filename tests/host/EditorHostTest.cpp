// The editor of the built KOL.vst3, opened and closed by JUCE's VST3 hosting as a DAW does.

#include "HostedPlugin.h"
#include "ui/EditorWindowHarness.h"

#include <gtest/gtest.h>

namespace
{
using kol::test::ui::EditorWindow;
using kol::test::pumpUntil;

float brightnessAt (const juce::Image& image, juce::Point<int> p)
{
    return image.isValid() ? image.getPixelAt (p.x, p.y).getBrightness() : -1.0f;
}
} // namespace

TEST (EditorHost, TheHostOpensTheFullEditorThatFollowsHostChangesAndClosesCleanly)
{
    juce::String error;
    auto plugin = kol::host::loadVst3 (kol::host::defaultBundle(), 48000.0, 512, 2, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (plugin->hasEditor());

    for (int round = 0; round < 20; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 512);
        EXPECT_EQ (editor->getHeight(), 528);

        if (round > 0)
        {
            plugin->editorBeingDeleted (editor.get());
            continue;
        }

        EditorWindow window (std::move (editor));
        // The pedal's dark grey, not the black of a window the plug-in has not painted yet.
        ASSERT_TRUE (pumpUntil ([&window] { return brightnessAt (window.screenPixels(), { 256, 440 }) > 0.15f; }));
        // The plug-in draws into its own embedded window, with its own copy of the framework: only
        // the screen shows it (the X server on Linux, GDI on Windows).
        const auto before = window.screenPixels();
        ASSERT_TRUE (before.isValid());
        EditorWindow::savePng (before, "editor-vst3-host-default");

        // The host bypasses the plug-in: the editor dims the pedal area.
        auto* bypass = kol::host::findParameter (*plugin, "bypassOn");
        ASSERT_NE (bypass, nullptr);
        bypass->setValueNotifyingHost (1.0f);
        ASSERT_TRUE (pumpUntil ([&] { return brightnessAt (window.screenPixels(), { 256, 440 }) < brightnessAt (before, { 256, 440 }) * 0.5f; }));
        const auto after = window.screenPixels();
        EditorWindow::savePng (after, "editor-vst3-host-bypassed");
        EXPECT_LT (after.getPixelAt (256, 440).getBrightness(), before.getPixelAt (256, 440).getBrightness() * 0.5f);

        // A click on the footswitch (the pedal's centre column, near its bottom) turns it off again,
        // and the dim fades out on screen: the editor repaints by itself, nothing forces it.
        ASSERT_TRUE (kol::test::clickAtScreenPoint (window.component().localPointToGlobal (juce::Point<int> { 256, 368 })));
        ASSERT_TRUE (pumpUntil ([&] { return bypass->getValue() < 0.5f
                                             && std::abs (brightnessAt (window.screenPixels(), { 256, 440 }) - brightnessAt (before, { 256, 440 })) <= 0.05f; }));
        EXPECT_LT (bypass->getValue(), 0.5f);
        const auto undimmed = window.screenPixels();
        EXPECT_NEAR (undimmed.getPixelAt (256, 440).getBrightness(), before.getPixelAt (256, 440).getBrightness(), 0.05f);

        // A click on "+" at the right end of the top bar fades the extra panel in, with its white
        // filter knobs over the pedal's right half.
        const juce::Point<int> hpfKnobCentre { 304, 304 };
        ASSERT_TRUE (kol::test::clickAtScreenPoint (window.component().localPointToGlobal (juce::Point<int> { 479, 32 })));
        ASSERT_TRUE (pumpUntil ([&] { return brightnessAt (window.screenPixels(), hpfKnobCentre) > 0.8f; }));
        const auto withPanel = window.screenPixels();
        EditorWindow::savePng (withPanel, "editor-vst3-host-extra-panel");
        EXPECT_LT (before.getPixelAt (hpfKnobCentre.x, hpfKnobCentre.y).getBrightness(), 0.5f);
        EXPECT_GT (withPanel.getPixelAt (hpfKnobCentre.x, hpfKnobCentre.y).getBrightness(), 0.8f);

        plugin->editorBeingDeleted (dynamic_cast<juce::AudioProcessorEditor*> (&window.component()));
        window.close();
    }
}
