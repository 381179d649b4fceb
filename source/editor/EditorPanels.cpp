// The info panel and the extra panel: 200 ms fades, the info panel's close on a press outside it,
// and the preset-bar hover kept in step with an open call-out.

#include "editor/KolAudioProcessorEditor.h"
#include "ui/controls/AnimationClock.h"
#include "ui/lookandfeel/ComponentPropertyKeys.h"

namespace
{
constexpr int panelFadeMs = 200;

void fadeOutAndHide (juce::ComponentAnimator& animator, juce::Component& panel)
{
    // The fade runs on a proxy copy that goes to alpha 0, which is why the panel itself can be
    // hidden straight away. A panel that is not on screen is hidden without a fade.
    if (panel.isShowing())
        animator.animateComponent (&panel, panel.getBounds(), 0.0f, panelFadeMs, true, 1.0, 1.0);

    panel.setVisible (false);
}
} // namespace

void KolAudioProcessorEditor::toggleInfoPanel()
{
    if (infoPanel.isVisible())
    {
        fadeOutAndHide (panelAnimator, infoPanel);
        setGlobalMouseCloserActive (false);
    }
    else
    {
        // State is refreshed before the panel appears, so the bypass dim and the top-bar click
        // handling match the parameters.
        refreshEditorState();
        infoPanel.setVisible (true);
        panelAnimator.fadeIn (&infoPanel, panelFadeMs);
        // The desktop-wide listener is registered only while the info panel is open, so a press
        // anywhere on screen can close it.
        setGlobalMouseCloserActive (true);
    }

    restackChildren();
}

void KolAudioProcessorEditor::setExtraPanelVisible (bool show)
{
    // The button shows "-" while the panel is open and "+" while it is closed.
    extraPanelButton.setButtonText (show ? "-" : "+");

    if (show)
    {
        // Parameters are synced before the panel appears, so its buttons show current values from
        // the first frame.
        syncFromParameters();
        extraPanel.setVisible (true);
        panelAnimator.fadeIn (&extraPanel, panelFadeMs);
    }
    else
    {
        fadeOutAndHide (panelAnimator, extraPanel);
    }

    restackChildren();
}

void KolAudioProcessorEditor::setGlobalMouseCloserActive (bool active)
{
    // The registered flag keeps adds and removes paired: a repeated call with the same value does
    // nothing.
    if (active == globalMouseCloserRegistered)
        return;

    if (active)
        juce::Desktop::getInstance().addGlobalMouseListener (&globalMouseCloser);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener (&globalMouseCloser);

    globalMouseCloserRegistered = active;
}

bool KolAudioProcessorEditor::shouldCloseInfoPanelAt (juce::Point<int> screenPoint) const
{
    // Closes only when the panel is open, no dialog is open, and the press falls outside both the
    // panel and its hit area, so a press on the hit area is not treated as an outside press.
    return infoPanel.isVisible()
        && overlayCount == 0
        && ! infoPanel.getScreenBounds().contains (screenPoint)
        && ! infoPanelHitArea.getScreenBounds().contains (screenPoint);
}

bool KolAudioProcessorEditor::postInfoPanelCloseFor (juce::Point<int> screenPoint)
{
    const auto now = orlenk::ui::nowMs();

    // One physical press may reach both the desktop listener and the editor.
    if (now == lastCloseTimeMs && screenPoint == lastClosePoint)
        return false;

    if (! shouldCloseInfoPanelAt (screenPoint))
        return false;

    // The second delivery of one press, with the same millisecond and point, returns false above,
    // so only one close is posted.
    lastCloseTimeMs = now;
    lastClosePoint = screenPoint;

    // The task checks visibility again because toggleInfoPanel toggles: a second posted close
    // would otherwise reopen the panel.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<KolAudioProcessorEditor> (this)]
                                     {
                                         if (auto* editor = safeThis.getComponent(); editor != nullptr && editor->infoPanel.isVisible())
                                             editor->toggleInfoPanel();
                                     });
    return true;
}

void KolAudioProcessorEditor::OrlenkGlobalMouseCloser::mouseDown (const juce::MouseEvent& e)
{
    if (auto* editor = editorPointer.getComponent())
        editor->postInfoPanelCloseFor (e.getScreenPosition());
}

void KolAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto screenPoint = e.getScreenPosition();

    // A press outside the open panel only closes it and does not take the keyboard focus.
    if (shouldCloseInfoPanelAt (screenPoint))
    {
        postInfoPanelCloseFor (screenPoint);
        return;
    }

    // A click on the background brings the keyboard focus here, so shortcuts work after it.
    if (e.eventComponent == this && ! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

void KolAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    // Only call-out boxes are handled; visibility changes of other watched components are ignored.
    if (editorClosing || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;

    // The hover refresh is deferred on a 1 ms timer and skipped if by then the editor is gone or
    // closing.
    juce::Timer::callAfterDelay (1, [safeThis = juce::Component::SafePointer<KolAudioProcessorEditor> (this)]
                                 {
                                     if (auto* editor = safeThis.getComponent(); editor != nullptr && ! editor->editorClosing)
                                         editor->refreshPresetHeaderHover();
                                 });
}

void KolAudioProcessorEditor::trackCallout (juce::CallOutBox& box)
{
    // Entries whose box is already deleted are dropped first, so the list does not grow with every
    // call-out opened.
    trackedCallouts.erase (std::remove_if (trackedCallouts.begin(), trackedCallouts.end(),
                                           [] (const auto& callout) { return callout.getComponent() == nullptr; }),
                           trackedCallouts.end());
    box.addComponentListener (this);
    trackedCallouts.emplace_back (&box);
}

void KolAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    if (editorClosing)
        return;

    // The box is down to its Component base here: compare identities, not a cast of it.
    if (presetCallout.refersTo (component))
        presetCallout = nullptr;

    if (slotMenuCallout.refersTo (component))
        slotMenuCallout = nullptr;

    // With the matching call-out pointer cleared, the preset bar can release its hover lock unless
    // a call-out still shows.
    refreshPresetHeaderHover();
}

void KolAudioProcessorEditor::refreshPresetHeaderHover()
{
    // presetBar stays null until it is built, so this check covers calls that arrive before then.
    if (presetBar != nullptr)
        presetBar->releaseHoverLockUnlessShowing();
}
