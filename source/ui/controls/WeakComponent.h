#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlenk::ui
{
// A weak pointer to a component of a derived class that keeps identity and liveness apart.
// juce::Component::SafePointer<Derived> reads null once the derived part of its component has been
// destroyed (its dynamic_cast finds only the Component base, as in componentBeingDeleted), while it
// still compares unequal to null; code that tests one and then uses the other crashes there.
// This one has no comparison with null: refersTo compares the component's identity, and get
// answers the live derived object or null.
template <typename ComponentType>
class WeakComponent
{
public:
    WeakComponent() = default;
    WeakComponent (ComponentType* component) : ref (component) {}

    WeakComponent& operator= (ComponentType* component)
    {
        ref = component;
        return *this;
    }

    // The component, or null once it is gone or is being destroyed.
    ComponentType* getComponent() const noexcept { return dynamic_cast<ComponentType*> (ref.get()); }

    // True for the component it was set to, until that component's base is destroyed.
    bool refersTo (const juce::Component& component) const noexcept { return ref.get() == &component; }

private:
    juce::WeakReference<juce::Component> ref;
};
} // namespace orlenk::ui
