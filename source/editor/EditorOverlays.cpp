// The stack of full-size dialog overlays and the fixed z-order of the editor's floating children.

#include "editor/KolAudioProcessorEditor.h"
#include "editor/KeyTrace.h"
#include "editor/OverlayTransition.h"
#include "ui/controls/RaiseWithFocus.h"
#include "ui/dialogs/ModalTransitionHost.h"

namespace
{
bool onMessageThread()
{
    // Asking without creating means that, with no message manager, every thread counts as off the
    // message thread.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

using EditorPointer = juce::Component::SafePointer<KolAudioProcessorEditor>;
using OverlayPointer = juce::Component::SafePointer<juce::Component>;
} // namespace

// Off the message thread, closing is re-posted: the task runs only while both still exist.
void KolAudioProcessorEditor::postDismissal (juce::Component* overlay)
{
    // The posted task calls dismissOverlay again, so the fade path then runs on the message thread
    // as though it had been called there.
    juce::MessageManager::callAsync ([editor = EditorPointer (this), target = OverlayPointer (overlay)]
                                     {
                                         if (auto* alive = editor.getComponent(); alive != nullptr && target != nullptr)
                                             alive->dismissOverlay (target.getComponent());
                                     });
}

void KolAudioProcessorEditor::pushOverlay (std::unique_ptr<juce::Component> overlay)
{
    if (overlay == nullptr)
        return;

    // From any other thread the overlay is destroyed unshown.
    if (! onMessageThread())
        return;

    kol::editor::traceKeyEvent ("dialog shown", overlay.get());
    overlay->setVisible (true);
    // Bounds are set after the overlay is added so that it fills the editor. The explicit focus
    // grab is made only when the overlay is showing, that is, when the editor is on screen.
    addAndMakeVisible (overlay.get());
    overlay->setBounds (getLocalBounds());
    overlay->toFront (true);
    if (overlay->isShowing())
        overlay->grabKeyboardFocus();
    // The overlay is pushed before restackOverlays, so it becomes topOverlay and the bypass dim is
    // hidden.
    overlayStack.push_back (std::move (overlay));
    restackOverlays();
}

// While a dialog is open the keyboard focus is the dialog's: focus that lands on the editor or on a
// control behind the dialog (the host handed the focus back, a focused part went away) goes on to it.
void KolAudioProcessorEditor::focusGained (FocusChangeType)
{
    sendFocusToTopDialog();
}

void KolAudioProcessorEditor::focusOfChildComponentChanged (FocusChangeType)
{
    sendFocusToTopDialog();
}

void KolAudioProcessorEditor::sendFocusToTopDialog()
{
    // Focus is redirected only when the top overlay is a ModalTransitionHost; other overlay types
    // leave the focus where it is.
    auto* dialog = dynamic_cast<orlenk::ui::ModalTransitionHost*> (getTopDialog());
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // Returns early if the editor is closing, if there is no dialog or it is closing, if nothing
    // has focus, if the focus is outside this editor, or if the focus is already on or inside the
    // dialog.
    if (editorClosing || dialog == nullptr || dialog->isClosing() || focused == nullptr
        || (focused != this && ! isParentOf (focused)) || dialog == focused || dialog->isParentOf (focused))
        return;

    giveFocusBackToDialog (*dialog);
}

// Where the dialog had the focus when it opened: on its text field, where it has one.
void KolAudioProcessorEditor::giveFocusBackToDialog (juce::Component& dialog)
{
    kol::editor::traceKeyEvent ("focus given back to dialog", &dialog);
    orlenk::ui::raiseWithFocus (dialog);

    // The first text editor in the dialog's traversal order takes the focus. Without one, the
    // focus stays where raiseWithFocus put it.
    for (auto* part : dialog.createKeyboardFocusTraverser()->getAllComponents (&dialog))
    {
        if (dynamic_cast<juce::TextEditor*> (part) != nullptr)
        {
            part->grabKeyboardFocus();
            return;
        }
    }
}

void KolAudioProcessorEditor::dismissOverlay (juce::Component* overlay)
{
    // Without a message manager, nothing is posted or removed.
    if (overlay == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (! onMessageThread())
    {
        postDismissal (overlay);
        return;
    }

    kol::editor::traceKeyEvent ("dialog closing", overlay);
    // beginOverlayClose reports whether a fade started. If it did, removal waits for its callback,
    // which first checks that the editor and the overlay still exist.
    const auto fading = kol::editor::beginOverlayClose (*overlay, [editor = EditorPointer (this), target = OverlayPointer (overlay)]
                                                        {
                                                            if (auto* alive = editor.getComponent(); alive != nullptr && target != nullptr)
                                                                alive->removeOverlay (target.getComponent());
                                                        });

    // When no fade started, the overlay is removed at once.
    if (! fading)
        removeOverlay (overlay);
}

void KolAudioProcessorEditor::removeOverlay (juce::Component* overlay)
{
    if (overlay == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (! onMessageThread())
    {
        postDismissal (overlay);
        return;
    }

    // Only overlays on this editor's stack are removed. A pointer that is unknown or already
    // removed returns here, so a second dismissal does nothing.
    const auto found = std::find_if (overlayStack.begin(), overlayStack.end(),
                                     [overlay] (const auto& owned) { return owned.get() == overlay; });

    if (found == overlayStack.end())
        return;

    kol::editor::traceKeyEvent ("dialog removed", overlay);
    // The look and feel is cleared and the child detached before erasing the owning pointer, which
    // destroys the overlay.
    overlay->setLookAndFeel (nullptr);
    removeChildComponent (overlay);
    overlayStack.erase (found);
    restackOverlays();
}

void KolAudioProcessorEditor::restackOverlays()
{
    // overlayCount and topOverlay are cached from the stack for restackChildren and the info-panel
    // close test.
    overlayCount = (int) overlayStack.size();

    if (overlayCount > 0)
    {
        topOverlay = overlayStack.back().get();
        bypassDimOverlay.setVisible (false);
    }
    else
    {
        topOverlay = nullptr;

        // When the last dialog closes, refreshEditorState shows the bypass dim again (it is hidden
        // while a dialog is open) and re-enables clicks on the top-bar controls.
        if (! editorClosing)
            refreshEditorState();
    }

    if (auto* top = topOverlay.getComponent())
    {
        top->setBounds (getLocalBounds());
        orlenk::ui::raiseWithFocus (*top);
    }
}

void KolAudioProcessorEditor::restackChildren()
{
    // The dim is hidden before the closing check, so it stays hidden under a dialog even while the
    // editor closes.
    if (overlayCount > 0)
        bypassDimOverlay.setVisible (false);

    if (editorClosing)
        return;

    // Later toFront calls end on top. The final order, from bottom to top, is: the dim, the
    // panels, the top-bar buttons, the two flashes, any showing call-outs, and the top dialog
    // last, so a dialog ends above everything.
    if (extraPanel.isVisible())
        extraPanel.toFront (false);

    if (infoPanel.isVisible())
        infoPanel.toFront (false);

    if (auto* top = topOverlay.getComponent(); overlayCount > 0 && top != nullptr)
        orlenk::ui::raiseWithFocus (*top);

    bypassDimOverlay.toFront (false);
    infoPanel.toFront (false);
    extraPanel.toFront (false);

    for (auto* button : { &previousPresetButton, &nextPresetButton, &presetDisplay, &slotAButton, &slotBButton, &extraPanelButton })
        button->toFront (false);

    presetFlashOverlay.toFront (false);
    buttonFlashOverlay.toFront (false);

    for (auto* callout : { presetCallout.getComponent(), slotMenuCallout.getComponent() })
        if (callout != nullptr && callout->isShowing())
            orlenk::ui::raiseWithFocus (*callout);

    if (auto* top = topOverlay.getComponent(); overlayCount >= 1 && top != nullptr)
    {
        top->setBounds (getLocalBounds());
        orlenk::ui::raiseWithFocus (*top);
    }
}
