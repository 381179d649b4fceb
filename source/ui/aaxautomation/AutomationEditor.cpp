/*
 * Under the AAX wrapper, lays a transparent shield over the editor that takes a left click only
 * while the automation gesture is held over a tagged, enabled control, and stores that control's
 * parameter index on mouseDown. The host then asks getControlParameterIndex about the clicked
 * component, which is the shield, and gets the stored index back. hitTest and mouseDown both
 * resolve the control through findParameterAt, which searches the editor's own children, so the
 * shield marks itself as searching to stay out of that search. A component listener keeps the
 * shield sized to the editor and brought back in front whenever the editor's children change.
 */
#include "ui/aaxautomation/AutomationEditor.h"

#include "ui/aaxautomation/AutomationTag.h"
#include "ui/aaxautomation/GestureKeys.h"

namespace murAaxAutomation
{
Editor::Editor (juce::AudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
{
    if (processorToEdit.wrapperType == juce::AudioProcessor::wrapperType_AAX)
        shield = std::make_unique<GestureShield> (*this);
}

Editor::~Editor()
{
    // Destroyed here in the body, before member and base teardown, so the shield's destructor can
    // still remove its listener from the editor.
    shield.reset();
}

int Editor::getControlParameterIndex (juce::Component& component)
{
    // The shield covers the whole editor, so when it exists it is the component under the click;
    // any other component gets -1.
    if (shield != nullptr && &component == shield.get())
        return shield->getLastParameterIndex();

    return -1;
}

//==============================================================================
Editor::GestureShield::GestureShield (Editor& editorToCover)
    : editor (editorToCover)
{
    // Clicks land on the shield itself and not on children; whether a click is taken at all is
    // decided point by point in hitTest.
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setAccessible (false);
    setVisible (true);
    editor.addChildComponent (this);

    // Above the children that keep themselves on top too, such as the interface-size menu.
    setAlwaysOnTop (true);
    toFront (false);
    setBounds (editor.getLocalBounds());
    editor.addComponentListener (this);
}

Editor::GestureShield::~GestureShield()
{
    editor.removeComponentListener (this);
}

bool Editor::GestureShield::hitTest (int x, int y)
{
    // Most clicks fall through to the controls below. During a search, getComponentAt would
    // otherwise ask this shield again and recurse.
    if (searching || ! readHeldKeys().leftButton || ! getAutomationGesture())
        return false;

    // While a modal component is open, it gets the click rather than the shield.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return false;

    // Taken over any found control, even one whose index is -1, so the click never reaches the
    // control while the gesture is held.
    return findParameterAt ({ x, y }).found;
}

void Editor::GestureShield::mouseDown (const juce::MouseEvent& event)
{
    // Cleared first, so a click that resolves to nothing, or that is not a pure left click with
    // the gesture, leaves -1 for the host.
    lastParameterIndex = -1;

    const auto onlyLeft = event.mods.isLeftButtonDown() && ! event.mods.isRightButtonDown()
                          && ! event.mods.isMiddleButtonDown();

    if (getAutomationGesture() && onlyLeft)
        if (const auto hit = findParameterAt (event.getPosition()); hit.found)
            lastParameterIndex = hit.index;
}

Editor::GestureShield::Hit Editor::GestureShield::findParameterAt (juce::Point<int> point)
{
    // Held for the whole search so hitTest returns false and getComponentAt looks through the
    // shield to the controls beneath.
    const juce::ScopedValueSetter<bool> searchingNow (searching, true);

    const auto editorPoint = editor.getLocalPoint (this, point);
    auto* const target = editor.getComponentAt (editorPoint);

    if (target == nullptr || target == &editor)
        return {};

    // Anything inside a text field gives no hit, so text entry keeps its normal behaviour.
    for (auto* c = target; c != nullptr && c != &editor; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return {};

    // Walks from the deepest component up to the editor. The first one with a custom lookup or a
    // tag wins, and a disabled one ends the walk.
    for (auto* c = target; c != nullptr && c != &editor; c = c->getParentComponent())
    {
        // isEnabled() is false for a disabled component and for one inside a disabled parent.
        if (! c->isEnabled())
            break;

        if (auto* custom = dynamic_cast<ParameterHitTest*> (c))
            return { true, validIndexOrNone (custom->getParameterIndexAt (c->getLocalPoint (&editor, editorPoint))) };

        if (const auto* tag = c->getProperties().getVarPointer (automationParameterProperty()))
            return { true, validIndexOrNone ((int) *tag) };
    }

    return {};
}

int Editor::GestureShield::validIndexOrNone (int index) const
{
    // Example: with 10 parameters, an index of 12, or one naming a parameter that is not
    // automatable, gives -1 while the hit still counts as found.
    const auto& parameters = editor.processor.getParameters();

    if (juce::isPositiveAndBelow (index, parameters.size()) && parameters.getUnchecked (index)->isAutomatable())
        return index;

    return -1;
}

void Editor::GestureShield::componentMovedOrResized (juce::Component&, bool, bool)
{
    setBounds (editor.getLocalBounds());
}

void Editor::GestureShield::componentChildrenChanged (juce::Component&)
{
    // toFront changes the editor's child order, which fires this callback again; the flag stops
    // that loop.
    if (restacking)
        return;

    const juce::ScopedValueSetter<bool> restackingNow (restacking, true);
    toFront (false);
}
} // namespace murAaxAutomation
