/*
 * Keeps the editor's view of the two compare slots in step with the processor, which holds the
 * real slot data. Each slot's CompareSlotView carries a preset name, a dirty flag and a baseline
 * of proportions for the compare parameters. Switching, copying, clipboard transfers and resets
 * act on the processor first, then refresh the affected view and ask the host to redraw the preset
 * display or flash a slot button. initialise must run before the views are read. The slot menu is
 * a call-out box whose actions hold only a weak reference back to the controller.
 */
#include "editor/ABCompareController.h"

#include "editor/MurStateMenu.h"
#include "editor/SlotClipboard.h"
#include "state/SlotIndex.h"

#include <cmath>

namespace kol::editor
{
namespace
{
using kol::state::clampSlotIndex;

// Methods that take an unclamped slot return early for any value other than 0 or 1.
bool isSlotIndex (int slot) noexcept
{
    return slot == 0 || slot == 1;
}

// An empty or whitespace-only name becomes the default preset name; any other name comes back
// trimmed.
juce::String nameOrDefault (const juce::String& name)
{
    const auto trimmed = name.trim();
    return trimmed.isEmpty() ? KolAudioProcessor::defaultPresetName : trimmed;
}

// A proportion for a view's baseline: non-finite or negative gives 0, above 1 gives 1, and
// magnitudes below 1e-12 are 0.
float viewProportion (double value) noexcept
{
    if (! std::isfinite (value) || value < 0.0)
        return 0.0f;

    if (value > 1.0)
        return 1.0f;

    return value < 1.0e-12 ? 0.0f : (float) value;
}

// The search is depth-first: the node's own property wins, then each child's subtree in order, so
// the first match found is returned.
const juce::var* findProperty (const juce::ValueTree& node, const juce::Identifier& name)
{
    if (const auto* property = node.getPropertyPointer (name))
        return property;

    for (const auto& child : node)
        if (const auto* property = findProperty (child, name))
            return property;

    return nullptr;
}
} // namespace

// The id is looked up as a property name anywhere in the tree. Numeric vars are taken as they are,
// and text is trimmed and parsed. The function answers false for an empty id, an invalid tree, a
// missing or blank property, or a value that is not finite once cast to float; 1e39, for example,
// overflows to infinity. In that last case value has already been written.
bool findParamValue (const juce::ValueTree& tree, const juce::String& id, float& value)
{
    if (id.isEmpty() || ! tree.isValid())
        return false;

    const auto* property = findProperty (tree, id);

    if (property == nullptr)
        return false;

    double number = 0.0;

    if (property->isInt() || property->isInt64() || property->isDouble())
    {
        number = (double) *property;
    }
    else
    {
        const auto text = property->toString().trim();

        if (text.isEmpty())
            return false;

        number = text.getDoubleValue();
    }

    value = (float) number;
    return std::isfinite (value);
}

//==============================================================================
ABCompareController::ABCompareController (KolAudioProcessor& processorIn, ABCompareHost& hostIn)
    : processor (processorIn),
      host (hostIn),
      calloutListener (hostIn.getCalloutListener())
{
    // A compare id that the tree does not know leaves a null entry here, and loadSlotView then
    // gives that entry a baseline of 0.
    for (size_t i = 0; i < compareParameters.size(); ++i)
        compareParameters[i] = processor.getParameterTree().getParameter (kol::params::compareOrder[i]);
}

ABCompareController::~ABCompareController()
{
    // The editor closes the menu in its teardown; a call-out still open here goes at once.
    if (auto* box = slotMenuCallout.getComponent())
    {
        clearSlotMenu (*box);
        box->setLookAndFeel (nullptr);
        box->dismiss();
    }
}

void ABCompareController::initialise()
{
    // Both views are cleared and reloaded from the processor. loadSlotView sets hasBaseline on
    // success, so the branch below runs only when the active slot's tree could not be read.
    activeSlot = processor.getActiveSlot();
    selectActiveSlotButton();

    for (auto& view : slotViews)
        view = {};

    loadSlotView (0);
    loadSlotView (1);

    if (! slotViews[(size_t) activeSlot].hasBaseline)
    {
        fetchSlotPresetName (activeSlot);
        ensureSlotBaseline (activeSlot);
    }

    host.updatePresetDisplay();
}

const CompareSlotView& ABCompareController::getSlotView (int slot) const
{
    return slotViews[(size_t) clampSlotIndex (slot)];
}

//==============================================================================
void ABCompareController::switchToSlot (int slot)
{
    // Only slot 0 selects A after clamping; any other result selects B.
    if (clampSlotIndex (slot) == 0)
        processor.switchToSlotA();
    else
        processor.switchToSlotB();

    // The active slot is read back from the processor rather than taken from the argument.
    activeSlot = processor.getActiveSlot();
    selectActiveSlotButton();
    fetchSlotPresetName (activeSlot);
    ensureSlotBaseline (activeSlot);
    host.updatePresetDisplay();
}

void ABCompareController::switchToOtherSlot()
{
    switchToSlot (processor.isSlotAActive() ? 1 : 0);
}

void ABCompareController::copyActiveSlotToOther()
{
    // The copy goes from the active slot to the other one. A refusal or any exception flashes -1
    // instead of a slot, and the view is not refreshed.
    const auto target = 1 - processor.getActiveSlot();
    bool copied = false;

    try
    {
        copied = processor.copySlot (1 - target, target);
    }
    catch (...)
    {
        copied = false;
    }

    if (! copied)
    {
        host.flashSlotButton (-1);
        return;
    }

    refreshSlotView (target);
    host.flashSlotButton (target);
}

void ABCompareController::selectActiveSlotButton()
{
    host.getSlotButton (0).setSelected (activeSlot == 0);
    host.getSlotButton (1).setSelected (activeSlot == 1);
}

//==============================================================================
void ABCompareController::setActiveSlotPresetName (const juce::String& presetId)
{
    const auto trimmed = presetId.trim();
    slotViews[(size_t) activeSlot].presetName = trimmed;
    // The trimmed name goes to both the view and the processor, so the two agree.
    processor.setSlotPresetName (activeSlot, trimmed);
}

void ABCompareController::recaptureSlotBaseline (int slot)
{
    if (! isSlotIndex (slot))
        return;

    // hasBaseline is cleared first; copyProcessorSlotInfo then takes it back from the processor
    // after the capture.
    slotViews[(size_t) slot].hasBaseline = false;
    processor.captureSlotBaseline (slot);
    copyProcessorSlotInfo (slot);
    host.updatePresetDisplay();
}

void ABCompareController::syncActiveSlotDirty()
{
    if (! isSlotIndex (activeSlot))
        return;

    auto& view = slotViews[(size_t) activeSlot];
    const auto dirty = processor.isSlotDirty (activeSlot);

    // The display is redrawn only when the flag actually changes, so repeated calls with no change
    // cost nothing.
    if (dirty == view.dirty)
        return;

    view.dirty = dirty;
    host.updatePresetDisplay();
}

void ABCompareController::applyProcessorSlotChanges()
{
    const auto processorSlot = processor.getActiveSlot();

    if (processorSlot != activeSlot)
    {
        activeSlot = processorSlot;
        selectActiveSlotButton();
    }

    juce::String names[2];
    processor.getSlotPresetNames (names[0], names[1]);

    for (int slot = 0; slot < 2; ++slot)
    {
        auto& view = slotViews[(size_t) slot];

        // An empty processor name keeps the name the view already has.
        if (names[slot].isNotEmpty())
            view.presetName = names[slot];

        view.dirty = processor.isSlotDirty (slot);
    }

    host.updatePresetDisplay();
}

//==============================================================================
juce::String ABCompareController::processorSlotName (int slot) const
{
    juce::String nameA, nameB;
    processor.getSlotPresetNames (nameA, nameB);
    // Any slot other than 0 answers B's name.
    return slot == 0 ? nameA : nameB;
}

void ABCompareController::copyProcessorSlotInfo (int slot)
{
    auto& view = slotViews[(size_t) slot];
    view.baseline = processor.getSlotBaseline (slot);
    view.dirty = processor.isSlotDirty (slot);
    view.hasBaseline = processor.hasSlotBaseline (slot);
}

bool ABCompareController::loadSlotView (int slot)
{
    if (! isSlotIndex (slot))
        return false;

    juce::ValueTree tree;

    if (! processor.getSlotTree (slot, tree))
        return false;

    auto& view = slotViews[(size_t) slot];
    view.presetName = nameOrDefault (processorSlotName (slot));

    // The processor's own baseline is preferred. Without one, each compare parameter's value is
    // found in the slot tree, mapped to 0..1 and bounded by viewProportion. For a linear range of
    // 0 to 10, a plain value of 2.5 gives 0.25. A value missing from the tree falls back to the
    // live parameter's current value.
    if (processor.hasSlotBaseline (slot))
    {
        view.baseline = processor.getSlotBaseline (slot);
    }
    else
    {
        for (size_t i = 0; i < compareParameters.size(); ++i)
        {
            auto* parameter = compareParameters[i];
            float plain = 0.0f;

            if (parameter == nullptr)
                view.baseline[i] = 0.0f;
            else if (findParamValue (tree, kol::params::compareOrder[i], plain))
                view.baseline[i] = viewProportion (parameter->getNormalisableRange().convertTo0to1 (plain));
            else
                view.baseline[i] = parameter->getValue();
        }
    }

    view.hasBaseline = true;
    view.dirty = processor.isSlotDirty (slot);
    return true;
}

void ABCompareController::fetchSlotPresetName (int slot)
{
    if (! isSlotIndex (slot))
        return;

    // The processor's slot name comes first, then the live tree's presetName. If both are empty,
    // the view's name stays as it is.
    if (const auto name = processorSlotName (slot).trim(); name.isNotEmpty())
    {
        slotViews[(size_t) slot].presetName = name;
        return;
    }

    // The host may replace the live tree on another thread: read its locked copy.
    const auto liveName = processor.getParameterTree().copyState().getProperty ("presetName").toString().trim();

    if (liveName.isNotEmpty())
        slotViews[(size_t) slot].presetName = liveName;
}

void ABCompareController::ensureSlotBaseline (int slot)
{
    if (! isSlotIndex (slot))
        return;

    auto& view = slotViews[(size_t) slot];

    // An existing baseline is never recaptured; only the display is refreshed.
    if (view.hasBaseline)
    {
        host.updatePresetDisplay();
        return;
    }

    if (view.presetName.trim().isEmpty())
        view.presetName = KolAudioProcessor::defaultPresetName;

    // The processor's baseline is captured only when it has none, so an existing one is not
    // overwritten.
    if (! processor.hasSlotBaseline (slot))
        processor.captureSlotBaseline (slot);

    copyProcessorSlotInfo (slot);
    host.updatePresetDisplay();
}

void ABCompareController::refreshSlotView (int slot)
{
    if (! isSlotIndex (slot))
        return;

    // When the slot tree cannot be read, the view copies what the processor has. Without a
    // processor baseline, the old view baseline stays but is marked absent.
    if (! loadSlotView (slot))
    {
        fetchSlotPresetName (slot);
        auto& view = slotViews[(size_t) slot];
        view.dirty = processor.isSlotDirty (slot);
        view.hasBaseline = processor.hasSlotBaseline (slot);

        if (view.hasBaseline)
            view.baseline = processor.getSlotBaseline (slot);
    }

    host.updatePresetDisplay();
    host.getEditorComponent().repaint();
}

//==============================================================================
bool ABCompareController::copySlotToClipboard (int slot)
{
    slot = clampSlotIndex (slot);
    SlotClipboard::Contents contents;

    if (! processor.getSlotState (slot, contents.stateBlob))
        return false;

    // The processor's own slot data, not this view, which may lag behind it.
    const auto baseline = processor.getSlotBaseline (slot);
    contents.presetName = nameOrDefault (processorSlotName (slot));
    contents.dirty = processor.isSlotDirty (slot);
    contents.hasBaseline = processor.hasSlotBaseline (slot);
    contents.baseline.assign (baseline.begin(), baseline.end());

    SlotClipboard::get().store (contents);
    return true;
}

bool ABCompareController::pasteSlotFromClipboard (int slot)
{
    slot = clampSlotIndex (slot);
    const auto contents = SlotClipboard::get().load();

    // The blob is checked before it is stored, so a clipboard holding no valid slot state leaves
    // the slot untouched.
    if (! processor.isValidSlotState (contents.stateBlob))
        return false;

    if (! processor.storeSlotState (slot, contents.stateBlob))
        return false;

    processor.setSlotInfo (slot, nameOrDefault (contents.presetName), contents.dirty, contents.hasBaseline, contents.baseline);
    refreshSlotView (slot);
    return true;
}

bool ABCompareController::resetSlot (int slot)
{
    slot = clampSlotIndex (slot);

    if (! processor.resetSlotToDefaults (slot))
        return false;

    refreshSlotView (slot);
    return true;
}

bool ABCompareController::canPasteFromClipboard() const
{
    return processor.isValidSlotState (SlotClipboard::get().load().stateBlob);
}

//==============================================================================
std::unique_ptr<juce::Component> ABCompareController::makeSlotMenu (int slot)
{
    // The slot is expected to be 0 or 1 already, as showSlotMenu clamps it; other is then the
    // opposite slot.
    const auto other = 1 - slot;
    const juce::WeakReference<ABCompareController> self (this);

    // Each action does nothing once the controller (and with it the editor) is gone.
    auto action = [self] (auto body)
    {
        return [self, body]
        {
            if (auto* controller = self.get())
                body (*controller);
        };
    };

    // Whether paste is enabled is decided once, when the menu is built, and does not follow later
    // clipboard changes.
    auto menu = std::make_unique<MurStateMenu> (
        slot == 0 ? "Copy A to B" : "Copy B to A",
        canPasteFromClipboard(),
        action ([slot, other] (ABCompareController& c)
                {
                    if (c.processor.copySlot (slot, other))
                    {
                        c.refreshSlotView (other);
                        c.host.flashSlotButton (other);
                    }
                }),
        action ([slot] (ABCompareController& c)
                {
                    if (c.copySlotToClipboard (slot))
                        c.host.flashSlotButton (slot);
                }),
        action ([slot] (ABCompareController& c)
                {
                    if (c.pasteSlotFromClipboard (slot))
                        c.host.flashButton (c.host.getSlotButton (slot), pasteFlashAlpha);
                }),
        action ([slot] (ABCompareController& c)
                {
                    if (c.resetSlot (slot))
                        c.host.flashButton (c.host.getSlotButton (slot), resetFlashAlpha);
                }),
        action ([] (ABCompareController& c) { c.closeSlotMenu(); }));

    menu->setSize (MurStateMenu::menuWidth, MurStateMenu::menuHeight);
    return menu;
}

void ABCompareController::showSlotMenu (int slot)
{
    // No menu is opened while the editor is closing.
    if (host.isEditorClosing())
        return;

    slot = clampSlotIndex (slot);

    // An open menu fades out while the new one opens.
    if (slotMenuCallout != nullptr)
        closeSlotMenu();

    host.closePresetMenu();

    auto& editor = host.getEditorComponent();
    auto& button = host.getSlotButton (slot);
    // The button's bounds are converted to the editor's coordinates and raised by menuTargetLift.
    const auto target = editor.getLocalArea (&button, button.getLocalBounds()).translated (0, -menuTargetLift);

    auto& box = juce::CallOutBox::launchAsynchronously (makeSlotMenu (slot), target, &editor);

    if (&box.getLookAndFeel() != &calloutLookAndFeel.get())
        box.setLookAndFeel (&calloutLookAndFeel.get());

    box.setArrowSize (0.0f);
    box.addComponentListener (&calloutListener);
    // The box starts fully transparent and fades in over menuFadeMs.
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, menuFadeMs);

    slotMenuCallout = &box;
    // Restacking follows the new box, and a dialog overlay is then brought back above it.
    host.restackChildren();

    // An open dialog stays above the menu.
    if (auto* overlay = host.getTopOverlay())
        overlay->toFront (true);
}

void ABCompareController::clearSlotMenu (juce::CallOutBox& box)
{
    // The fade is cancelled, the listener detached and clicks disabled, so a box that is still
    // fading can no longer be used.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&box, false);
    box.removeComponentListener (&calloutListener);
    box.setInterceptsMouseClicks (false, false);
}

void ABCompareController::closeSlotMenu()
{
    // Without a message manager nothing can be shown or dismissed, so the call does nothing.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // Off the message thread the close is posted to it, unless the editor is closing. The posted
    // call does nothing if the controller is gone by then.
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        if (! host.isEditorClosing())
            juce::MessageManager::callAsync ([self = juce::WeakReference<ABCompareController> (this)]
                                             {
                                                 if (auto* controller = self.get())
                                                     controller->closeSlotMenu();
                                             });
        return;
    }

    if (auto* box = slotMenuCallout.getComponent())
    {
        clearSlotMenu (*box);

        // While the editor closes, the box is dismissed at once. Otherwise a proxy fades out, the
        // box is hidden, and it is dismissed after menuFadeMs if it still exists.
        if (host.isEditorClosing())
        {
            box->setLookAndFeel (nullptr);
            box->dismiss();
        }
        else
        {
            if (box->isShowing())
                juce::Desktop::getInstance().getAnimator().animateComponent (box, box->getBounds(), 0.0f, menuFadeMs, true, 1.0, 1.0);

            box->setVisible (false);
            juce::Timer::callAfterDelay (menuFadeMs,
                                         [closing = juce::Component::SafePointer<juce::CallOutBox> (box)]
                                         {
                                             if (auto* b = closing.getComponent())
                                             {
                                                 b->setLookAndFeel (nullptr);
                                                 b->dismiss();
                                             }
                                         });
        }
    }

    // The pointer is cleared in every case, even when no box was open.
    slotMenuCallout = nullptr;
}
} // namespace kol::editor
