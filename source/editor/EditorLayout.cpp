// The fixed layout at 512 × 528; the interface-size surface scales the whole window.

#include "editor/KolAudioProcessorEditor.h"

namespace
{
constexpr int topBarY = 15;
constexpr int barHeight = 34;
constexpr int segmentGap = 8;

// A vertical fader is 80 wide, centred on its 8-wide meter, from 30 above the meter's top to 92
// below its bottom (label and spacing above, value read-out below).
juce::Rectangle<int> sliderAroundMeter (juce::Rectangle<int> meter)
{
    // For example, the input meter at (64, 176, 8, 176) has centre x 68, which gives a fader at
    // (28, 146, 80, 298), since 176 + 30 + 92 = 298.
    return { meter.getCentreX() - 40, meter.getY() - 30, 80, meter.getHeight() + 30 + 92 };
}
} // namespace

void KolAudioProcessorEditor::resized()
{
    previousPresetButton.setBounds (134, topBarY, barHeight, barHeight);
    presetDisplay.setBounds (168, topBarY, 176, barHeight);
    // The top bar chains off each control's right edge, so a change to the display's width moves
    // everything after it. The next button sits at 344, slot A at 386 after the 8 gap, slot B at
    // 420, and the extra-panel button at 462.
    nextPresetButton.setBounds (presetDisplay.getRight(), topBarY, barHeight, barHeight);
    slotAButton.setBounds (nextPresetButton.getRight() + segmentGap, topBarY, barHeight, barHeight);
    slotBButton.setBounds (slotAButton.getRight(), topBarY, barHeight, barHeight);
    extraPanelButton.setBounds (slotBButton.getRight() + segmentGap, topBarY, barHeight, barHeight);

    driveKnob.setBounds (152, 104, 80, 80);
    amountKnob.setBounds (280, 104, 80, 80);
    frequencyKnob.setBounds (216, 184, 80, 80);
    ledImage.setBounds (216, 280, 80, 80);
    bypassSwitch.setBounds (232, 344, 48, 48);

    inputMeter.setBounds (64, 176, 8, 176);
    outputMeter.setBounds (440, 176, 8, 176);
    inputSlider.setBounds (sliderAroundMeter (inputMeter.getBounds()));
    outputSlider.setBounds (sliderAroundMeter (outputMeter.getBounds()));
    // Each meter is put behind the fader whose bounds enclose it, so the fader is on top wherever
    // the two overlap.
    inputMeter.toBehind (&inputSlider);
    outputMeter.toBehind (&outputSlider);

    infoPanelHitArea.setBounds (16, 0, 128, 64);
    infoPanel.setBounds (8, 72, 240, 288);
    manualButton.setBounds (56, 152, 128, 32);
    websiteButton.setBounds (56, 192, 128, 32);
    shortcutsButton.setBounds (56, 232, 128, 32);

    extraPanel.setBounds (256, 72, 240, 344);
    channelModeButton.setBounds (56, 24, 128, 32);
    limiterModeButton.setBounds (56, 64, 128, 32);
    phaseButton.setBounds (56, 104, 60, 32);
    msDelayControl.setBounds (124, 104, 60, 32);
    filterPlacementButton.setBounds (56, 144, 128, 32);
    hpfKnob.setBounds (16, 200, 64, 64);
    mixKnob.setBounds (88, 200, 64, 64);
    lpfKnob.setBounds (160, 200, 64, 64);
    hpfValueOverlay.setBounds (16, 272, 64, 16);
    mixValueOverlay.setBounds (88, 272, 64, 16);
    lpfValueOverlay.setBounds (160, 272, 64, 16);
    versionLabel.setBounds (16, 304, 208, 16);

    // Never over the top bar, at any size.
    bypassDimOverlay.setBounds (getLocalBounds().withTrimmedTop (juce::jmin (64, getHeight())));

    // Runs last, so the panels, top bar, flashes, call-outs and top dialog are raised again in
    // their fixed order, and the top dialog is sized to the new bounds.
    restackChildren();
}
