#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The process-wide holder of one copied compare slot. Every editor of this build in the process
// shares it, so a slot copied in one plug-in instance can be pasted into another. It outlives the
// editors and keeps the last copy until the process ends. Any thread may use it.
class SlotClipboard
{
public:
    struct Contents
    {
        juce::MemoryBlock stateBlob;
        juce::String presetName;
        bool dirty = false;
        bool hasBaseline = false;
        std::vector<float> baseline;
    };

    // Created on first use.
    static SlotClipboard& get();

    // Copy in and out under the lock; nothing is parsed or applied while it is held.
    void store (const Contents& newContents);
    Contents load() const;

private:
    SlotClipboard() = default;

    mutable juce::CriticalSection lock;
    Contents contents;

    JUCE_DECLARE_NON_COPYABLE (SlotClipboard)
};
