/*
 * Lets open editors of the same product and wrapper type follow a shortcut preference change made
 * in another instance. Each Subscription adds itself to one function-local static Registry;
 * notifyOthers walks a snapshot of the entries, stores the new value in every matching word except
 * the changing one, and calls that entry's callback. unsubscribe, which the destructor also runs,
 * removes the entry and clears its word and callback; a null word marks an entry that is not
 * subscribed.
 */
#include "ui/shortcuts/ShortcutSubscriptions.h"

namespace murUiShortcuts
{
Subscription::~Subscription()
{
    unsubscribe();
}

void Subscription::subscribe (PreferenceWord& preferenceWord,
                              const juce::String& product,
                              juce::AudioProcessor::WrapperType type,
                              std::function<void()> callback)
{
    // Returning here leaves word null, so isSubscribed stays false and unsubscribe does nothing.
    if (type == juce::AudioProcessor::wrapperType_Standalone)
        return;

    productName = product;
    wrapperType = type;
    onChangedElsewhere = std::move (callback);
    word = &preferenceWord;
    // A ListenerList add skips a pointer already present, which keeps a resubscribed entry in its
    // place.
    getRegistry().add (*this);
}

void Subscription::unsubscribe()
{
    // This early return makes a second unsubscribe, or the destructor after one, harmless.
    if (word == nullptr)
        return;

    getRegistry().remove (*this);
    word = nullptr;
    onChangedElsewhere = nullptr;
}

//==============================================================================
void Registry::add (Subscription& subscription)
{
    subscriptions.add (&subscription);
}

void Registry::remove (Subscription& subscription)
{
    subscriptions.remove (&subscription);
}

bool Registry::contains (const Subscription& subscription) const
{
    // The list holds non-const pointers, so the lookup needs the const_cast.
    return subscriptions.getListeners().contains (const_cast<Subscription*> (&subscription));
}

// JUCE 7's ListenerList calls the newest listener first; registration order is wanted, so a copy
// is walked forwards and each entry is checked to be still registered before it is called.
void Registry::notifyOthers (const PreferenceWord& changingWord,
                             const juce::String& productName,
                             juce::AudioProcessor::WrapperType wrapperType,
                             bool enabled)
{
    const auto snapshot = subscriptions.getListeners();

    for (auto* subscription : snapshot)
    {
        // The contains check drops entries an earlier callback in this walk unsubscribed; the
        // address check skips the instance that made the change.
        if (! contains (*subscription) || subscription->word == &changingWord)
            continue;

        if (subscription->productName != productName || subscription->wrapperType != wrapperType)
            continue;

        subscription->word->store ((enabled ? enabledBit : 0u) | explicitBit);

        // The callback is copied first, so an unsubscribe inside it that clears onChangedElsewhere
        // does not destroy the function while it runs.
        if (auto callback = subscription->onChangedElsewhere)
            callback();
    }
}

Registry& getRegistry()
{
    static Registry registry;
    return registry;
}
} // namespace murUiShortcuts
