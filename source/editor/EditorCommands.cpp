/*
 * Maps key presses to the editor's command identifiers and wraps parameter reads and writes for
 * its buttons. Two-state parameters count as on above a normalised 0.5. Three-way choices are read
 * as an index clamped to 0..2 and written back inside a begin/end change gesture, so the host
 * records one edit. The filter texts switch to "OFF" at the rounded edges of 10 Hz and 20000 Hz.
 */
#include "editor/EditorCommands.h"

#include "ui/controls/UiMath.h"

#include <cmath>

namespace kol::editor
{
int commandForKey (const juce::KeyPress& key)
{
    // Letters are matched after upper-casing, so "i" and "I" give the same command. A letter match
    // returns before the Shift check, so Shift+B still toggles bypass.
    switch (juce::CharacterFunctions::toUpperCase (key.getTextCharacter()))
    {
        case 'I': return commandToggleExtraPanel;
        case 'A': return commandSwitchSlot;
        case 'B': return commandToggleBypass;
        case 'C': return commandCopySlotToOther;
        case 'P': return commandTogglePresetMenu;
        default: break;
    }

    // Arrows count only with Shift held; a bare arrow falls through to 0.
    if (key.getModifiers().isShiftDown())
    {
        if (key.getKeyCode() == juce::KeyPress::rightKey)
            return commandNextPreset;

        if (key.getKeyCode() == juce::KeyPress::leftKey)
            return commandPreviousPreset;
    }

    return 0;
}

bool isParameterOn (const juce::RangedAudioParameter* parameter)
{
    return parameter != nullptr && parameter->getValue() > 0.5f;
}

int readChoiceIndex (const juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return 0;

    const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameter);
    // A choice parameter is read by its index and any other ranged parameter by its de-normalised
    // value. For example, 1.6 rounds to 2 and 3.2 clamps to 2.
    const auto value = choice != nullptr ? (double) choice->getIndex()
                                         : (double) parameter->convertFrom0to1 (parameter->getValue());

    if (! std::isfinite (value))
        return 0;

    return juce::jlimit (0, 2, (int) std::lround (value));
}

int cycleChoiceParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    auto* parameter = tree.getParameter (parameterId);
    // The step wraps: index 2 gives (2 + 1) % 3 = 0. A missing parameter reads as 0, so 1 is
    // returned although nothing is written.
    const auto next = (readChoiceIndex (parameter) + 1) % 3;

    if (parameter != nullptr)
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) juce::jlimit (0, 2, next)));
        parameter->endChangeGesture();
    }

    return next;
}

bool toggleParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    auto* parameter = tree.getParameter (parameterId);

    if (parameter == nullptr)
        return false;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);
    parameter->endChangeGesture();
    return true;
}

namespace
{
// Halves away from zero decide OFF; the shown number rounds halves to even.
juce::String wholeHertz (double hz)
{
    return juce::String ((juce::int64) orlenk::ui::roundHalfEven (hz));
}
} // namespace

juce::String highPassText (double hz)
{
    // The OFF test rounds halves away from zero: 9.5 rounds to 10, so it shows a number, not OFF.
    return std::round (hz) < 10.0 ? juce::String ("OFF") : wholeHertz (hz);
}

juce::String lowPassText (double hz)
{
    // 20000.4 rounds to 20000 and still shows a number; 20000.5 rounds to 20001 and shows OFF.
    return std::round (hz) > 20000.0 ? juce::String ("OFF") : wholeHertz (hz);
}

juce::URL makerPage (const juce::String& path)
{
    return juce::URL (juce::String (makerSite) + path);
}
} // namespace kol::editor
