// Control setup and parameter bindings: attachments with their automation tags, knob and button
// setup, the delay control's and small knobs' hooks, and the parameter pointers the refresh reads.

#include "editor/KolAudioProcessorEditor.h"
#include "editor/TwoStateButtonColours.h"
#include "processor/KolAudioProcessor.h"
#include "ui/aaxautomation/AutomationTag.h"
#include "ui/controls/AnimationClock.h"

// The attachment, then the control's automation tag; nothing for a parameter the tree lacks.
template <typename Attachment, typename Control>
std::unique_ptr<Attachment> KolAudioProcessorEditor::makeAttachment (const juce::String& parameterId, Control& control)
{
    // The lookup comes first so that, for an id the tree lacks, the caller gets an empty pointer
    // and the control is neither attached nor tagged.
    auto& tree = audioProcessor.getParameterTree();

    if (tree.getParameter (parameterId) == nullptr)
        return {};

    auto attachment = std::make_unique<Attachment> (tree, parameterId, control);
    murAaxAutomation::attachParameter (control, tree, parameterId);
    return attachment;
}

std::unique_ptr<KolAudioProcessorEditor::SliderAttachment>
KolAudioProcessorEditor::makeSliderAttachment (const juce::String& parameterId, juce::Slider& slider)
{
    // Only fixes the attachment type; slider and button bindings go through the same
    // lookup-attach-tag path.
    return makeAttachment<SliderAttachment> (parameterId, slider);
}

std::unique_ptr<KolAudioProcessorEditor::ButtonAttachment>
KolAudioProcessorEditor::makeButtonAttachment (const juce::String& parameterId, juce::Button& button)
{
    return makeAttachment<ButtonAttachment> (parameterId, button);
}

// Main knobs become children of the editor itself. setupSmallKnob adds the knob to no parent, so
// for small knobs the caller picks the parent.
void KolAudioProcessorEditor::setupMainKnob (juce::Slider& knob)
{
    addAndMakeVisible (knob);
    setupSmallKnob (knob);
}

void KolAudioProcessorEditor::setupSmallKnob (juce::Slider& knob)
{
    // The knob never takes keyboard focus when clicked, so focus stays where it was.
    knob.setWantsKeyboardFocus (false);
    // Rotary, dragged in either direction, with no text box of its own; small knobs show their
    // value through a SmallKnobTextOverlay instead.
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.repaint();
}

// Starts from the slider's current value, so when the parameter is missing a double-click or
// Alt-click leaves the knob where it is.
void KolAudioProcessorEditor::setDoubleClickToDefault (juce::Slider& slider, const juce::String& parameterId)
{
    auto value = slider.getValue();

    if (auto* parameter = audioProcessor.getParameterTree().getParameter (parameterId))
        value = (double) parameter->convertFrom0to1 (parameter->getDefaultValue());

    slider.setDoubleClickReturnValue (true, value, juce::ModifierKeys::altModifier);
}

// The editor listens to every bar button, so clicks reach buttonClicked. clicksToggle is only for
// buttons whose toggle state should flip on each click.
void KolAudioProcessorEditor::addBarButton (orlenk::ui::BarButton& button, bool clicksToggle)
{
    addAndMakeVisible (button);
    button.addListener (this);

    if (clicksToggle)
        button.setClickingTogglesState (true);
}

void KolAudioProcessorEditor::bindValueOverlay (orlenk::ui::SmallKnobTextOverlay& overlay, juce::Slider& knob,
                                                const juce::String& name, orlenk::ui::SmallKnobTextOverlay::ValueMode mode)
{
    // The overlay lives in extraPanel, not in the editor, and setSlider ties it to the knob whose
    // value it shows.
    extraPanel.addAndMakeVisible (overlay);
    overlay.setNameText (name);
    overlay.setValueMode (mode);
    overlay.setSlider (&knob);
    overlay.repaint();
}

void KolAudioProcessorEditor::bindSmallKnobHooks (juce::Slider& knob, orlenk::ui::SmallKnobTextOverlay& overlay)
{
    // The lambdas hold the overlay by reference, so the overlay must stay alive for as long as the
    // knob can call these hooks.
    knob.onDragStart = [&overlay] { overlay.beginInteraction(); };
    knob.onValueChange = [&overlay] { overlay.refreshValueText(); };
    knob.onDragEnd = [&overlay] { overlay.endInteraction (orlenk::ui::nowMs()); };
}

void KolAudioProcessorEditor::bindDelayControl()
{
    // Looked up on every call, so the hooks hold no parameter pointer.
    auto parameter = [this] { return audioProcessor.getParameterTree().getParameter (kol::params::msDelayForPhase); };

    msDelayControl.setHooks (
        [parameter]
        {
            auto* p = parameter();
            // Reads the value in milliseconds, not normalised. It reads 0 when the parameter is
            // missing.
            return p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f;
        },
        [parameter] (float ms)
        {
            if (auto* p = parameter())
                p->setValueNotifyingHost (p->convertTo0to1 (juce::jlimit (0.0f, orlenk::ui::MsDelayForPhaseControl::maxDelayMs, ms)));
        },
        [parameter]
        {
            // Begin and end bracket a drag as one change gesture for the host.
            if (auto* p = parameter())
                p->beginChangeGesture();
        },
        [parameter]
        {
            if (auto* p = parameter())
                p->endChangeGesture();
        });
}

// Any pointer is null when the tree lacks that id. limiterModeChoice is also null when the limiter
// parameter is not an AudioParameterChoice.
void KolAudioProcessorEditor::cacheParameterPointers()
{
    auto& tree = audioProcessor.getParameterTree();

    for (size_t i = 0; i < compareParams.size(); ++i)
        compareParams[i] = tree.getParameter (kol::params::compareOrder[i]);

    bypassParam = tree.getParameter (kol::params::bypassOn);
    filterPlacementParam = tree.getParameter (kol::params::filterButton);
    phaseFlipParam = tree.getParameter (kol::params::wetPolarity);
    channelModeParam = tree.getParameter (kol::params::channelMode);
    limiterModeParam = tree.getParameter (kol::params::limiterButton);
    limiterModeChoice = dynamic_cast<juce::AudioParameterChoice*> (limiterModeParam);

    // The opposite of what is current, so the first sync applies every state.
    shownBypass = ! kol::editor::isParameterOn (bypassParam);
    shownFilterPost = ! kol::editor::isParameterOn (filterPlacementParam);
    shownPhaseFlip = ! kol::editor::isParameterOn (phaseFlipParam);
    shownDualMono = ! kol::editor::isParameterOn (channelModeParam);
}

int KolAudioProcessorEditor::currentLimiterMode() const
{
    return kol::editor::readChoiceIndex (limiterModeParam);
}

void KolAudioProcessorEditor::readChannelCounts (int& inputs, int& outputs) const
{
    const auto layout = audioProcessor.getBusesLayout();
    // Only the first bus is counted; a layout with no input or output bus reports 0 for that side.
    inputs = layout.inputBuses.isEmpty() ? 0 : layout.inputBuses.getReference (0).size();
    outputs = layout.outputBuses.isEmpty() ? 0 : layout.outputBuses.getReference (0).size();
}

void KolAudioProcessorEditor::updateShortcutsButton()
{
    // Bit 0 of the shared word is the enabled flag. dontSendNotification keeps this refresh from
    // firing buttonClicked again.
    const auto enabled = (audioProcessor.getUiShortcutsWord().load() & 1u) != 0;
    shortcutsButton.setToggleState (enabled, juce::dontSendNotification);
    const auto colours = kol::editor::shortcutButtonColours (enabled);
    shortcutsButton.setCustomColours (colours.base, colours.caption);
    shortcutsButton.repaint();
}
