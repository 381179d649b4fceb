// The editor in a real window: what its controls bind, what clicks, drags and keys do, what the
// user sees after them, and screenshots of the default, bypassed and extra-panel states.

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"
#include "ui/rescale/RescaleEditor.h"
#include "ui/KolEditorRig.h"
#include "ui/UiTestSupport.h"
#include "ui/aaxautomation/AutomationTag.h"

#include <gtest/gtest.h>

namespace
{
using kol::test::ui::EditorWindow;

// Adds plainValue, which converts a parameter's normalised value into its own units, such as dB
// for the drive.
struct EditorRig : kol::test::ui::KolEditorRig
{
    float plainValue (const char* id) { return parameter (id).convertFrom0to1 (value (id)); }
};

using kol::test::pumpUntil;
using kol::test::ui::shownWhole;

// Reads the automation property stored on a control; -1 is returned when the control has none.
int automationTag (juce::Component& c)
{
    return (int) c.getProperties().getWithDefault (murAaxAutomation::automationParameterProperty(), -1);
}
} // namespace

TEST (EditorWindow, OpensAtFullSizeInTheSurfaceWithEveryStateApplied)
{
    EditorRig rig;
    auto& e = rig.editor();

    EXPECT_EQ (e.getWidth(), 512);
    EXPECT_EQ (e.getHeight(), 528);
    EXPECT_EQ (rig.window->component().getWidth(), 512);
    EXPECT_TRUE (e.isTimerRunning());
    EXPECT_TRUE (e.ledImage.isVisible());
    EXPECT_FALSE (e.bypassDimOverlay.isVisible());
    EXPECT_FALSE (e.infoPanel.isVisible());
    EXPECT_FALSE (e.extraPanel.isVisible());
    EXPECT_EQ (e.presetDisplay.getButtonText(), " Default ");
    EXPECT_TRUE (e.slotAButton.isSelected());
    EXPECT_FALSE (e.slotBButton.isSelected());

    // The first sync applies every label even at the defaults.
    EXPECT_EQ (e.phaseButton.getButtonText(), "PH 0");
    // The filter label depends on the parameter's current value, so the expectation is computed
    // rather than fixed.
    EXPECT_EQ (e.filterPlacementButton.getButtonText(),
               rig.value ("filterButton") > 0.5f ? "FILTERS: POST" : "FILTERS: PRE");
    EXPECT_EQ (e.channelModeButton.getButtonText(), "STEREO");
    EXPECT_EQ (e.versionLabel.getText(), "KOL v1.5.4");

    // The sliders take the parameters' ranges: the drive knob spans 0..36 dB.
    EXPECT_DOUBLE_EQ (e.driveKnob.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (e.driveKnob.getMaximum(), 36.0);
    // The knob works in plain units, so it is compared with the converted parameter value, not the
    // normalised one.
    EXPECT_NEAR (e.driveKnob.getValue(), rig.plainValue ("kolDriveDb"), 1.0e-3);

    // Posted messages are pumped first so the screenshot shows the settled first layout.
    ASSERT_TRUE (kol::test::pumpPostedMessages());
    const auto shot = rig.window->saveScreenshot ("editor-default");
    EXPECT_TRUE (shot.existsAsFile());

    // The background art fills the window and the top bar is drawn over it.
    const auto image = rig.window->snapshot();
    EXPECT_EQ (image.getPixelAt (256, 300).getAlpha(), 255);
}

TEST (EditorWindow, EveryBoundControlCarriesItsParametersAutomationTagInTheAaxBuild)
{
    // The wrapper type is set only for this construction and reset straight after, so processors
    // created later are not built as AAX.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    KolAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    KolAudioProcessorEditor e (processor);

    const std::pair<juce::Component*, const char*> bindings[] {
        { &e.driveKnob, "kolDriveDb" }, { &e.amountKnob, "kolAmount" }, { &e.frequencyKnob, "kolFreq" },
        { &e.inputSlider, "inputGain" }, { &e.outputSlider, "outputGain" }, { &e.hpfKnob, "hpfHz" },
        { &e.mixKnob, "globalMix" }, { &e.lpfKnob, "lpfHz" }, { &e.bypassSwitch, "bypassOn" },
        { &e.channelModeButton, "channelMode" }, { &e.phaseButton, "wetPolarity" },
        { &e.filterPlacementButton, "filterButton" }, { &e.msDelayControl, "msDelayForPhase" },
        { &e.limiterModeButton, "limiterButton" },
    };

    // Each tag must equal the bound parameter's index in the processor's parameter list.
    for (const auto& [control, id] : bindings)
        EXPECT_EQ (automationTag (*control), processor.getParameterTree().getParameter (id)->getParameterIndex()) << id;

    // Controls bound to no parameter carry no tag.
    EXPECT_EQ (automationTag (e.presetDisplay), -1);
    EXPECT_EQ (automationTag (e.extraPanelButton), -1);
}

TEST (EditorWindow, KnobAndSliderDragsMoveTheirParametersAndDoubleClickRestoresDefaults)
{
    EditorRig rig;
    auto& e = rig.editor();

    const std::pair<juce::Slider*, const char*> controls[] {
        { &e.driveKnob, "kolDriveDb" }, { &e.amountKnob, "kolAmount" }, { &e.frequencyKnob, "kolFreq" },
        { &e.inputSlider, "inputGain" }, { &e.outputSlider, "outputGain" },
    };

    // For each slider, a 60 px upward drag must raise the normalised value by more than 0.02, and
    // a double-click must restore the parameter's default within 0.001.
    for (const auto& [slider, id] : controls)
    {
        const auto before = rig.value (id);
        rig.window->drag (*slider, { 0, -60 });
        EXPECT_GT (rig.value (id), before + 0.02f) << id << " did not rise on an upward drag";

        rig.window->doubleClick (*slider);
        auto* parameter = rig.processor.getParameterTree().getParameter (id);
        EXPECT_NEAR (rig.value (id), parameter->getDefaultValue(), 1.0e-3) << id << " not back at its default";
    }
}

TEST (EditorWindow, BypassByFootswitchAndKeyDimsThePedalAreaOnly)
{
    EditorRig rig;
    auto& e = rig.editor();

    // Clicking the footswitch turns bypass on, and the dim overlay then fades in towards alpha
    // 0.72.
    rig.window->click (e.bypassSwitch);
    EXPECT_GT (rig.value ("bypassOn"), 0.5f);
    // The fade's last step: alpha is kept in 1/255 steps.
    ASSERT_TRUE (pumpUntil ([&e] { return std::abs (e.bypassDimOverlay.getAlpha() - 0.72f) < 0.5f / 255.0f; }));
    // The LED is hidden while bypassed.
    EXPECT_FALSE (e.ledImage.isVisible());
    EXPECT_TRUE (e.bypassDimOverlay.isVisible());
    EXPECT_NEAR (e.bypassDimOverlay.getAlpha(), 0.72f, 0.01f);
    // The overlay starts at y 64, which leaves the top bar above it uncovered.
    EXPECT_EQ (e.bypassDimOverlay.getY(), 64);

    const auto image = rig.window->snapshot();
    rig.window->saveScreenshot ("editor-bypassed");

    // The pedal area is darkened, the top bar is not covered.
    EXPECT_LT (image.getPixelAt (256, 470).getBrightness(), 0.3f);

    // Held dim: the 16 ms ticks repaint nothing.
    auto& counter = kol::test::ui::RepaintCounter::attachTo (e.bypassDimOverlay);
    ASSERT_TRUE (kol::test::pumpTimerTicks (12));
    EXPECT_EQ (counter.count, 0);
    e.bypassDimOverlay.setCachedComponentImage (nullptr);

    // Key B toggles back; the dim fades out.
    e.grabKeyboardFocus();
    // The key handler returns true when it takes the key as a command.
    EXPECT_TRUE (rig.window->key (juce::KeyPress ('b', {}, 'b')));
    EXPECT_LT (rig.value ("bypassOn"), 0.5f);
    ASSERT_TRUE (pumpUntil ([&e] { return ! e.bypassDimOverlay.isVisible(); }));
    EXPECT_TRUE (e.ledImage.isVisible());
    EXPECT_FALSE (e.bypassDimOverlay.isVisible());
}

TEST (EditorWindow, ExtraPanelOpensByButtonAndKeyAndItsModeButtonsWork)
{
    EditorRig rig;
    auto& e = rig.editor();

    // The button text is "-" while the panel is open and returns to "+" when it closes.
    rig.window->click (e.extraPanelButton);
    ASSERT_TRUE (pumpUntil ([&e] { return shownWhole (e.extraPanel); }));
    EXPECT_TRUE (e.extraPanel.isVisible());
    EXPECT_EQ (e.extraPanelButton.getButtonText(), "-");
    rig.window->saveScreenshot ("editor-extra-panel");

    // Limiter: OFF → SAFE → AGGRO → OFF from wherever it starts.
    const juce::StringArray names { "OFF", "SAFE", "AGGRO" };

    // Three clicks go round all three modes from wherever they start; after each click, both the
    // text and the choice index must have moved on by one, modulo 3.
    for (int i = 0; i < 3; ++i)
    {
        const auto before = names.indexOf (e.limiterModeButton.getButtonText());
        ASSERT_GE (before, 0);
        rig.window->click (e.limiterModeButton);
        EXPECT_EQ (e.limiterModeButton.getButtonText(), names[(before + 1) % 3]);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (rig.processor.getParameterTree().getParameter ("limiterButton"))->getIndex(),
                   (before + 1) % 3);
    }

    const auto phaseWas = rig.value ("wetPolarity") > 0.5f;
    const auto phaseText = e.phaseButton.getButtonText();
    rig.window->click (e.phaseButton);
    EXPECT_NE (rig.value ("wetPolarity") > 0.5f, phaseWas);
    ASSERT_TRUE (pumpUntil ([&] { return e.phaseButton.getButtonText() != phaseText; }));
    // One polarity shows PH 0 and the other PH 180, so the text flips with the value.
    EXPECT_EQ (e.phaseButton.getButtonText(), phaseWas ? "PH 0" : "PH 180");

    const auto channelModeText = e.channelModeButton.getButtonText();
    rig.window->click (e.channelModeButton);
    ASSERT_TRUE (pumpUntil ([&] { return e.channelModeButton.getButtonText() != channelModeText; }));
    // After one click from the default, the normalised channelMode value is above 0.5 and the
    // label reads DUAL MONO.
    EXPECT_GT (rig.value ("channelMode"), 0.5f);
    EXPECT_EQ (e.channelModeButton.getButtonText(), "DUAL MONO");

    // The delay pill: a drag up raises the delay, in one gesture.
    rig.window->drag (e.msDelayControl, { 0, -75 });
    // A 75 px upward drag should give about 0.6 in the parameter's plain units, within 0.05.
    EXPECT_NEAR (rig.plainValue ("msDelayForPhase"), 0.6f, 0.05f);

    // Double-click on the high-pass knob returns it to off.
    rig.window->drag (e.hpfKnob, { 0, -100 });
    EXPECT_GT (rig.plainValue ("hpfHz"), 10.0f);
    rig.window->doubleClick (e.hpfKnob);
    // A plain value under 10 is taken as the high-pass being off.
    EXPECT_LT (rig.plainValue ("hpfHz"), 10.0f);

    // Key I closes it again.
    e.grabKeyboardFocus();
    EXPECT_TRUE (rig.window->key (juce::KeyPress ('I', juce::ModifierKeys::shiftModifier, 'I')));
    ASSERT_TRUE (pumpUntil ([&e] { return ! e.extraPanel.isVisible(); }));
    EXPECT_FALSE (e.extraPanel.isVisible());
    EXPECT_FALSE (e.extraPanelButton.getToggleState());
    EXPECT_EQ (e.extraPanelButton.getButtonText(), "+");
}
