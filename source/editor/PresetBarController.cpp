// The preset browser: its rows, the call-out box under the preset bar with the hover lock of the bar
// and the reopen block, and loading a preset into the active slot with a flash.

#include "editor/PresetBarController.h"

#include "processor/KolAudioProcessor.h"
#include "state/PresetManager.h"
#include "ui/controls/AnimationClock.h"
#include "ui/controls/RaiseWithFocus.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/PresetCalloutContent.h"
#include "ui/lookandfeel/ComponentPropertyKeys.h"

#include <array>

namespace
{
// Vertical gap in pixels between the bar's bottom and the browser's top edge.
constexpr int browserGapBelowBar = 6;
// The browser's left edge sits this many pixels left of the previous button's x.
constexpr int browserLeftOfPreviousButton = 80;
constexpr int fadeInMs = 250;

// A browser on its way out takes the keyboard focus no more: the window, when it gets the focus back
// from the host, would give it to the part of the browser that had it last instead of to the dialog
// the browser opened, and the keys typed into that dialog would reach the host once the browser is gone.
void refuseKeyboardFocus (juce::Component& component)
{
    // Applied to the box and, recursively, to every descendant, so no part of the browser can take
    // the focus back.
    component.setWantsKeyboardFocus (false);

    for (auto* child : component.getChildren())
        refuseKeyboardFocus (*child);
}
} // namespace

// manager comes from the processor and may be null; loadPreset checks it before use.
PresetBarController::PresetBarController (KolAudioProcessor& kolProcessor, PresetBarHost& barHost, PresetBarParts barParts)
    : processor (kolProcessor),
      manager (kolProcessor.getPresetManager()),
      host (barHost),
      parts (barParts),
      presetList (manager)
{
}

PresetBarController::~PresetBarController()
{
    // Clears the weak references first, so the timer and async callbacks that captured self find
    // null and do nothing.
    masterReference.clear();
}

//==============================================================================
bool PresetBarController::isPresetMenuOpen() const noexcept
{
    return parts.presetCallout.getComponent() != nullptr;
}

void PresetBarController::blockPresetMenuReopen()
{
    // Sets the deadline to now plus reopenBlockMs (220 ms); isPresetMenuReopenBlocked compares
    // against it.
    presetMenuReopenAt = orlenk::ui::nowMs() + (juce::uint32) reopenBlockMs;
}

bool PresetBarController::isPresetMenuReopenBlocked() const
{
    return orlenk::ui::nowMs() < presetMenuReopenAt;
}

void PresetBarController::togglePresetMenu()
{
    if (host.isEditorClosing())
        return;

    // Closing also blocks reopening, so a second toggle within 220 ms of a close does nothing.
    if (isPresetMenuOpen())
    {
        closePresetMenu();
        blockPresetMenuReopen();
    }
    else if (! isPresetMenuReopenBlocked())
    {
        showPresetMenu();
    }
}

void PresetBarController::lockHover()
{
    for (auto* button : { &parts.previousButton, &parts.display, &parts.nextButton })
        button->getProperties().set (orlenk::ui::properties::menuHoverLock, true);

    for (auto* button : { &parts.previousButton, &parts.display, &parts.nextButton })
        button->animateHoverTo (1.0f);
}

void PresetBarController::releaseHoverLockUnlessShowing()
{
    // A browser still on screen keeps the bar lit.
    if (auto* box = parts.presetCallout.getComponent(); box != nullptr && box->isShowing())
        return;

    const std::array<orlenk::ui::BarButton*, 3> bar { &parts.previousButton, &parts.display, &parts.nextButton };

    for (auto* button : bar)
        button->getProperties().set (orlenk::ui::properties::menuHoverLock, false);

    // While the editor closes, hover animations are reset at once instead of animated.
    if (host.isEditorClosing())
    {
        for (auto* button : bar)
            button->resetHoverAnimation();

        return;
    }

    const auto mouse = juce::Desktop::getMousePosition();

    // A button still under the mouse keeps its hover.
    for (auto* button : bar)
        if (! button->getScreenBounds().contains (mouse))
            button->animateHoverTo (0.0f);
}

void PresetBarController::showPresetMenu()
{
    if (host.isEditorClosing())
        return;

    // The slot menu is closed first, so only one menu is open at a time.
    host.closeSlotMenu();
    presetList.refreshIfNotLoaded();

    const auto activeId = host.getActivePresetId();
    auto rows = presetList.buildBrowserRows (activeId);
    const auto canDelete = ! isFactoryPresetId (activeId);
    // Height is the visible rows up to maxShownRows, plus 8. For example, 3 visible rows give 3 *
    // rowHeight + 8; more rows than maxShownRows are capped at maxShownRows * rowHeight + 8.
    const auto visibleRows = (int) visiblePresetMenuRows (rows, folderExpanded).size();
    const auto height = juce::jmin (MurDialog::PresetCalloutContent::rowHeight * visibleRows,
                                    MurDialog::PresetCalloutContent::rowHeight * MurDialog::PresetCalloutContent::maxShownRows)
                      + 8;

    // The content callbacks capture a weak copy, so they do nothing once the controller is gone.
    auto weak = self;
    auto content = std::make_unique<MurDialog::PresetCalloutContent> (
        std::move (rows),
        [weak] (const juce::String& id) { if (auto* c = weak.get()) c->loadPreset (id); },
        [weak] { if (auto* c = weak.get()) c->promptSavePreset(); },
        [weak] { if (auto* c = weak.get()) c->promptDeletePreset(); },
        canDelete,
        &folderExpanded,
        [weak] { if (auto* c = weak.get()) c->closePresetMenu(); });

    lockHover();

    const auto x = parts.previousButton.getX() - browserLeftOfPreviousButton;
    const auto bottom = parts.display.getBottom();
    content->setSize (browserWidth, height);
    juce::Component::SafePointer<MurDialog::PresetCalloutContent> contentPointer (content.get());

    // The anchor is a 1-pixel-high strip at the bar's bottom, browserWidth wide, in editor
    // coordinates.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), { x, bottom, browserWidth, 1 }, &parts.editor);

    if (&box.getLookAndFeel() != &parts.calloutLookAndFeel)
        box.setLookAndFeel (&parts.calloutLookAndFeel);

    box.setArrowSize (0.0f);

    host.trackCallout (box);

    // editorPoint is in editor coordinates; positionPresetMenu converts it into the box's parent
    // space.
    const juce::Point<int> editorPoint (x, bottom + browserGapBelowBar);
    box.setSize (browserWidth, height);
    positionPresetMenu (box, contentPointer.getComponent(), editorPoint);

    // The box lays itself out again once it is on screen; put it back where it belongs.
    juce::Component::SafePointer<juce::CallOutBox> safeBox (&box);

    // The box is placed again after 1 ms and 16 ms, and only if both the controller and the box
    // still exist.
    for (const auto delayMs : { 1, 16 })
        juce::Timer::callAfterDelay (delayMs, [weak, safeBox, contentPointer, editorPoint]
                                     {
                                         auto* c = weak.get();
                                         auto* alive = safeBox.getComponent();

                                         if (c != nullptr && alive != nullptr)
                                             c->positionPresetMenu (*alive, contentPointer.getComponent(), editorPoint);
                                     });

    // The box starts fully transparent and fades in over fadeInMs.
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, fadeInMs);

    // Stored last; isPresetMenuOpen reads this pointer.
    parts.presetCallout = &box;
    host.restackChildren();
}

void PresetBarController::positionPresetMenu (juce::CallOutBox& box, MurDialog::PresetCalloutContent* content, juce::Point<int> editorPoint)
{
    const auto* boxParent = box.getParentComponent();
    // The point is converted from editor space into the box's parent; with no parent it is used as
    // it stands.
    const auto topLeft = boxParent != nullptr ? boxParent->getLocalPoint (&parts.editor, editorPoint) : editorPoint;
    box.setTopLeftPosition (topLeft);

    // The content is told its pinned top-left as well.
    if (content != nullptr)
        content->setPinnedPosition (topLeft);
}

void PresetBarController::closePresetMenu()
{
    // Without a MessageManager there is nothing to post to or close, so the call returns.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync ([weak = self]
                                         {
                                             if (auto* c = weak.get())
                                                 c->closePresetMenu();
                                         });
        return;
    }

    if (auto* box = parts.presetCallout.getComponent())
    {
        // Any running fade is cancelled and the box jumps to its final state.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);

        // The listener is detached before dismiss, so it sees none of the changes this close
        // makes.
        if (parts.calloutListener != nullptr)
            box->removeComponentListener (parts.calloutListener);

        box->setLookAndFeel (nullptr);
        refuseKeyboardFocus (*box);

        // Its modal state ends now, not once the posted dismissal runs: keys already queued behind
        // the click that closes it (a name typed as "Save Preset" opens its dialog) would go to it.
        box->exitModalState (0);
        box->dismiss();
    }

    // Cleared even when no box was found, so releaseHoverLockUnlessShowing below finds no box and
    // always releases the lock.
    parts.presetCallout = nullptr;
    releaseHoverLockUnlessShowing();
}

//==============================================================================
bool PresetBarController::loadPreset (const juce::String& presetId)
{
    // With no manager the call fails without closing the browser.
    if (manager == nullptr)
        return false;

    closePresetMenu();

    // Leading and trailing spaces are dropped; an empty result falls back to the list's default
    // preset id.
    auto id = presetId.trim();

    if (id.isEmpty())
        id = presetList.defaultPresetId();

    auto* bypass = processor.getParameterTree().getParameter (kol::params::bypassOn);
    // Bypass is read before the load and written back afterwards, so loading a preset never
    // changes it. For example, bypass on and a preset storing off gives setValueNotifyingHost
    // (1.0).
    const auto bypassWasOn = bypass != nullptr && bypass->getValue() > 0.5f;

    if (! manager->loadPresetFile (manager->resolvePresetId (id)))
    {
        showLoadFailedNotice();
        return false;
    }

    // The host is notified only when the loaded value differs from the remembered one.
    if (bypass != nullptr && bypass->getValue() != (bypassWasOn ? 1.0f : 0.0f))
        bypass->setValueNotifyingHost (bypassWasOn ? 1.0f : 0.0f);

    // The manager's load callback took the baseline of the processor's active slot; the slot keeps
    // the id it was loaded by.
    processor.setSlotPresetName (processor.getActiveSlot(), id);

    // The flash overlay is placed over the display and brought to the front without taking focus.
    parts.flashOverlay.setBounds (parts.display.getBounds());
    parts.flashOverlay.toFront (false);
    parts.flashOverlay.flash (50, 300, 0.4f, 1);

    // The top dialog is raised again, because the flash overlay was just brought in front of it.
    if (auto* dialog = host.getTopDialog())
        orlenk::ui::raiseWithFocus (*dialog);

    host.presetLoaded();
    return true;
}

void PresetBarController::stepPreset (int direction)
{
    // An empty stepped id loads nothing.
    if (const auto id = presetList.steppedPresetId (host.getActivePresetId(), direction); id.isNotEmpty())
        loadPreset (id);
}

void PresetBarController::showNotice (const juce::String& title, const juce::String& message)
{
    // A single OK button; its result is ignored.
    MurDialog::showConfirm (&parts.editor, title, message, "OK", {}, [] (int) {});
}

void PresetBarController::showLoadFailedNotice()
{
    showNotice ("Preset not loaded", "We couldn't load this preset. Please try again.");
}
