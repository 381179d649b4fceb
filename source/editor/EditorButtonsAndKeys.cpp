// What the user's clicks and keys do: bar-button clicks, the editor commands, the key listener,
// the mode buttons' labels and the white flash over a clicked button.

#include "editor/KolAudioProcessorEditor.h"
#include "editor/KeyTrace.h"
#include "editor/TwoStateButtonColours.h"
#include "processor/KolAudioProcessor.h"
#include "ui/controls/RaiseWithFocus.h"
#include "ui/dialogs/ModalTransitionHost.h"
#include "ui/lookandfeel/Palette.h"

using namespace kol::editor;
namespace palette = orlenk::ui::palette;

namespace
{
const juce::Colour dimmedDark { 0x8C2D2D2Du };
// Colours for the greyed-out MONO look used when the layout is not stereo.
const juce::Colour grey8E { 0xFF8E8E8Eu };

// Sets the label and both colours together, so a mode button never shows a new text with an old
// colour.
void setModeLook (orlenk::ui::BarButton& button, const juce::String& text, juce::Colour background, juce::Colour caption)
{
    button.setButtonText (text);
    button.setCustomColours (background, caption);
}

void setModeLook (orlenk::ui::BarButton& button, const juce::String& text, const ButtonColours& colours)
{
    setModeLook (button, text, colours.base, colours.caption);
}
} // namespace

void KolAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // Every bar button except the preset display flashes on click; the preset display opens or
    // closes the preset menu instead.
    if (button == nullptr)
        return;

    if (button != &presetDisplay && dynamic_cast<orlenk::ui::BarButton*> (button) != nullptr)
        flashButton (*button, 0.4f);

    if (button == &slotAButton)
        switchToSlot (0);
    else if (button == &slotBButton)
        switchToSlot (1);
    else if (button == &previousPresetButton)
        stepPreset (-1);
    else if (button == &nextPresetButton)
        stepPreset (1);
    else if (button == &presetDisplay)
        handleCommandMessage (commandTogglePresetMenu);
    else if (button == &manualButton)
        openLink ("/manuals/");
    else if (button == &websiteButton)
        openLink ("/KOL");
    else if (button == &shortcutsButton)
    {
        auto& word = audioProcessor.getUiShortcutsWord();
        // The new state is the opposite of the current bit. When the bit is set, enabled is false
        // and false is saved.
        const auto enabled = (word.load() & murUiShortcuts::enabledBit) == 0;
        murUiShortcuts::savePreference (word, murUiShortcuts::getPreferenceFile (productName), enabled);

        // Outside the standalone wrapper, the change is also handed to the registry's notifyOthers
        // with the word, product name and wrapper type.
        if (audioProcessor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
            murUiShortcuts::getRegistry().notifyOthers (word, productName, audioProcessor.wrapperType, enabled);

        // Reads the word again, so the button shows whatever state the preference save left in it.
        updateShortcutsButton();
    }
    else if (button == &limiterModeButton)
    {
        // Steps the limiter choice and relabels the button right away, since nothing else
        // refreshes it after this click.
        cycleChoiceParameter (audioProcessor.getParameterTree(), kol::params::limiterButton);
        updateLimiterButton();
    }
    else if (button == &channelModeButton)
    {
        // The attachment writes the parameter; the label follows once that has settled.
        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<KolAudioProcessorEditor> (this)]
                                         {
                                             // The SafePointer is null if the editor was deleted
                                             // before the async call runs, so a late call does
                                             // nothing.
                                             if (auto* editor = safeThis.getComponent())
                                                 editor->updateChannelModeButton();
                                         });
    }
}

void KolAudioProcessorEditor::handleCommandMessage (int commandId)
{
    switch (commandId)
    {
        case commandToggleExtraPanel:
        {
            // Flipped without notification so the button's listener does not fire again; the panel
            // then follows the new state.
            const auto show = ! extraPanelButton.getToggleState();
            extraPanelButton.setToggleState (show, juce::dontSendNotification);
            setExtraPanelVisible (show);
            break;
        }

        case commandSwitchSlot:
            // The target comes from the processor's active slot, not the editor's own copy.
            switchToSlot (audioProcessor.isSlotAActive() ? 1 : 0);
            break;

        case commandToggleBypass:
            toggleParameter (audioProcessor.getParameterTree(), kol::params::bypassOn);
            break;

        case commandCopySlotToOther:
        {
            // The source is the processor's active slot and the target the other one: with A
            // active, A is copied into B.
            const auto from = audioProcessor.isSlotAActive() ? 0 : 1;
            auto copied = false;

            try
            {
                copied = audioProcessor.copySlot (from, 1 - from);
            }
            catch (...)
            {
                // An exception counts as a failed copy, so the key still gives feedback and
                // nothing escapes the message loop.
                copied = false;
            }

            if (copied)
            {
                refreshSlotView (1 - activeSlot);
                flashSlotButton (1 - activeSlot);
            }
            else
            {
                // -1 makes flashSlotButton pick the processor's inactive slot's button.
                flashSlotButton (-1);
            }
            break;
        }

        case commandTogglePresetMenu:
            // Ignored while the editor is closing or when no preset-menu hook is set.
            if (! editorClosing && menuHooks.togglePresetMenu)
                menuHooks.togglePresetMenu();
            break;

        case commandNextPreset:
            // Routed through buttonClicked so the key flashes the button just as a click would.
            buttonClicked (&nextPresetButton);
            break;

        case commandPreviousPreset:
            buttonClicked (&previousPresetButton);
            break;

        default:
            break;
    }
}

KolAudioProcessorEditor* KolAudioProcessorEditor::InfoKeyListener::getEditor() const
{
    // Null once the editor is gone, and every listener method then gives up.
    return dynamic_cast<KolAudioProcessorEditor*> (editorPointer.getComponent());
}

namespace
{
bool isTextEditorFocused()
{
    // Walks up from the focused component, so focus on any child of a text editor also counts.
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}
} // namespace

bool KolAudioProcessorEditor::hasSomethingOpenOverIt() const
{
    // The size menu of the surface around the editor is modal too, and blocks the editor.
    return overlayCount > 0 || presetCallout.getComponent() != nullptr || slotMenuCallout.getComponent() != nullptr
        || isCurrentlyBlockedByAnotherModalComponent();
}

bool KolAudioProcessorEditor::onlyThePresetBrowserIsOpen() const
{
    auto* browser = presetCallout.getComponent();
    // True only when the browser is the one and only modal component and no dialog or slot menu is
    // open.
    return browser != nullptr && overlayCount == 0 && slotMenuCallout.getComponent() == nullptr
        && juce::Component::getNumCurrentlyModalComponents() == 1 && juce::Component::getCurrentlyModalComponent() == browser;
}

bool KolAudioProcessorEditor::keepKeyForWhatIsOpen (const juce::KeyPress& key)
{
    // The open dialog gets the key, and the focus where it went elsewhere (its text field types
    // it); nothing behind it acts. The key goes to the dialog's focused part directly: the window
    // would hand it to a modal component still open behind the dialog (the browser that opened it).
    auto* dialog = dynamic_cast<orlenk::ui::ModalTransitionHost*> (getTopDialog());

    // Every path of this method returns true, so while something is open the key is never passed
    // on to the editor's shortcuts or the host.
    if (dialog == nullptr || dialog->isClosing())
        return true;

    // A key that came up from the dialog's own focused part is one it has no use for.
    if (dialog->hasKeyboardFocus (true) && ! dialog->isCurrentlyBlockedByAnotherModalComponent())
        return true;

    kol::editor::traceKeyEvent ("key kept for the dialog", dialog);

    if (! dialog->hasKeyboardFocus (true))
        giveFocusBackToDialog (*dialog);

    auto* part = juce::Component::getCurrentlyFocusedComponent();

    // A focus that landed outside the dialog drops the key rather than handing it to another
    // component.
    if (part == nullptr || (part != dialog && ! dialog->isParentOf (part)))
        return true;

    // Offers the key from the focused part up to the dialog. It stops at the first part that uses
    // it, at the dialog itself, or when a part's keyPressed deleted it; the SafePointer catches
    // the deletion before its parent is read.
    for (; part != nullptr; part = part->getParentComponent())
    {
        const juce::Component::SafePointer<juce::Component> alive (part);

        if (part->keyPressed (key))
        {
            kol::editor::traceKeyEvent ("used by", alive.getComponent());
            break;
        }

        if (alive == nullptr || part == dialog)
            break;
    }

    return true;
}

bool KolAudioProcessorEditor::InfoKeyListener::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    auto* editor = getEditor();

    if (editor == nullptr)
        return false;

    const auto shortcutsOn = (editor->audioProcessor.getUiShortcutsWord().load() & 1u) != 0;
    // With shortcuts off every key maps to 0, so no command runs.
    const auto command = shortcutsOn ? commandForKey (key) : 0;

    if (editor->hasSomethingOpenOverIt())
    {
        // P closes the browser it opens, when nothing else is open over the editor.
        if (command == commandTogglePresetMenu && editor->onlyThePresetBrowserIsOpen())
        {
            editor->handleCommandMessage (command);
            return true;
        }

        return editor->keepKeyForWhatIsOpen (key);
    }

    // Returning false lets a focused text field receive its typing.
    if (isTextEditorFocused())
        return false;

    if (command == 0)
        return false;

    editor->handleCommandMessage (command);
    return true;
}

bool KolAudioProcessorEditor::InfoKeyListener::keyStateChanged (bool isKeyDown, juce::Component*)
{
    auto* editor = getEditor();
    // Key-down changes are reported as used while something is open over the editor, matching
    // keyPressed's blocking.
    return isKeyDown && editor != nullptr && editor->hasSomethingOpenOverIt();
}

void KolAudioProcessorEditor::updateChannelModeButton()
{
    const auto layout = audioProcessor.getBusesLayout();
    const auto inputs = layout.inputBuses.isEmpty() ? 0 : layout.inputBuses.getReference (0).size();
    const auto outputs = layout.outputBuses.isEmpty() ? 0 : layout.outputBuses.getReference (0).size();
    // Stereo means exactly 2 channels on both the first input and the first output bus. With 1 in
    // and 2 out, the button shows MONO and cannot be clicked.
    const auto stereo = inputs == 2 && outputs == 2;

    auto dual = channelModeButton.getToggleState();

    // The parameter wins when it exists; otherwise the button keeps its own toggle state.
    if (channelModeParam != nullptr)
        dual = channelModeParam->getValue() > 0.5f;

    channelModeButton.setToggleState (dual, juce::dontSendNotification);
    channelModeButton.disableHoverHighlight();

    if (stereo)
    {
        channelModeButton.setInterceptsMouseClicks (true, true);
        channelModeButton.setClickingTogglesState (true);
        setModeLook (channelModeButton, dual ? "DUAL MONO" : "STEREO",
                     dual ? palette::knobWhite : palette::grey2D, dual ? palette::black : palette::white);
        channelModeButton.setAdaptiveTextColour (true);
    }
    else
    {
        // The greyed button takes no clicks at all, so the mode cannot be changed on a non-stereo
        // layout.
        channelModeButton.setInterceptsMouseClicks (false, false);
        channelModeButton.setClickingTogglesState (false);
        setModeLook (channelModeButton, "MONO", dimmedDark, grey8E);
        channelModeButton.resetHoverAnimation();
        channelModeButton.setAdaptiveTextColour (false);
    }

    channelModeButton.repaint();
}

void KolAudioProcessorEditor::updatePhaseAndFilterButtons()
{
    const auto post = isParameterOn (filterPlacementParam);
    const auto flipped = isParameterOn (phaseFlipParam);

    setModeLook (filterPlacementButton, post ? "FILTERS: POST" : "FILTERS: PRE", toggleButtonColours (post, false, false));
    setModeLook (phaseButton, flipped ? "PH 180" : "PH 0", toggleButtonColours (flipped, false, false));
}

void KolAudioProcessorEditor::updateLimiterButton()
{
    const auto mode = currentLimiterMode();
    const char* texts[] { "OFF", "SAFE", "AGGRO" };
    // The index is clamped for the label only: -1 shows "OFF" and 5 shows "AGGRO", while
    // limiterModeColours still gets the raw mode.
    setModeLook (limiterModeButton, texts[juce::jlimit (0, 2, mode)], limiterModeColours (mode));
}

// One shared overlay serves every flash, so a new flash moves it away from the previous button.
void KolAudioProcessorEditor::flashButton (juce::Button& button, float peakAlpha, int repeats)
{
    auto& overlay = buttonFlashOverlay;
    overlay.colour = juce::Colours::white;

    if (auto* bar = dynamic_cast<orlenk::ui::BarButton*> (&button))
    {
        overlay.cornerRadius = bar->getCornerRadius();
        overlay.corners = bar->getRoundedCorners();
    }
    else
    {
        // Buttons that are not bar buttons get a fixed 12 px radius with the corner set left
        // empty.
        overlay.cornerRadius = 12.0f;
        overlay.corners = {};
    }

    overlay.repaint();

    // The overlay joins the button's parent because getBounds is relative to that parent; a button
    // with no parent falls back to the editor.
    auto* parent = button.getParentComponent() != nullptr ? button.getParentComponent() : this;

    if (overlay.getParentComponent() != parent)
    {
        if (auto* oldParent = overlay.getParentComponent())
            oldParent->removeChildComponent (&overlay);

        overlay.setVisible (true);
        parent->addAndMakeVisible (overlay);
    }

    overlay.setBounds (button.getBounds());
    overlay.toFront (false);
    overlay.flash (60, 260, juce::jlimit (0.0f, 1.0f, peakAlpha), repeats);

    // toFront can lift the flash above an open dialog in the same parent, so the top dialog is
    // raised again together with its focus.
    if (auto* top = topOverlay.getComponent(); overlayCount > 0 && top != nullptr)
        orlenk::ui::raiseWithFocus (*top);
}

void KolAudioProcessorEditor::flashSlotButton (int slotIndex)
{
    // Slot 0 or 1 picks that slot's button. Any other value picks the button of the slot the
    // processor reports as inactive: with A active, B flashes.
    auto* target = slotIndex == 0 ? &slotAButton
                 : slotIndex == 1 ? &slotBButton
                 : (audioProcessor.isSlotAActive() ? &slotBButton : &slotAButton);

    flashButton (*target, 0.4f, 2);
}
