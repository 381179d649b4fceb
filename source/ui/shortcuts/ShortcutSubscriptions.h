#pragma once

#include "ui/shortcuts/ShortcutPreference.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace murUiShortcuts
{
// One open editor's registration for changes of the preference made in other instances. Message
// thread only. Destroying it unsubscribes it.
class Subscription
{
public:
    Subscription() = default;
    ~Subscription();

    // Registers with the process-wide registry (once: a second subscribe replaces the values and
    // keeps the place); the standalone wrapper registers nothing.
    void subscribe (PreferenceWord& word,
                    const juce::String& productName,
                    juce::AudioProcessor::WrapperType wrapperType,
                    std::function<void()> onChangedElsewhere);

    // Leaves the registry; safe during a running notification and when not subscribed.
    void unsubscribe();

    bool isSubscribed() const noexcept { return word != nullptr; }

private:
    friend class Registry;

    PreferenceWord* word = nullptr;
    juce::String productName;
    juce::AudioProcessor::WrapperType wrapperType = juce::AudioProcessor::wrapperType_Undefined;
    std::function<void()> onChangedElsewhere;

    JUCE_DECLARE_NON_COPYABLE (Subscription)
};

// The process-wide list of subscriptions, in the order they registered.
class Registry
{
public:
    void add (Subscription& subscription);
    void remove (Subscription& subscription);
    bool contains (const Subscription& subscription) const;

    // Sets the word of every other subscription of the same product and wrapper type to 3
    // (enabled) or 2 and calls its callback, in registration order. A subscription that leaves
    // during the notification is not called afterwards; one that joins is not called.
    void notifyOthers (const PreferenceWord& changingWord,
                       const juce::String& productName,
                       juce::AudioProcessor::WrapperType wrapperType,
                       bool enabled);

private:
    juce::ListenerList<Subscription> subscriptions;
};

// Created on first use, destroyed at process exit.
Registry& getRegistry();
} // namespace murUiShortcuts
