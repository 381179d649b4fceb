/*
 * Holds one shared copy of a compare slot in a function-local static created on first call; store
 * and load each copy the whole contents under the same critical section.
 */
#include "editor/SlotClipboard.h"

#include "state/ParameterTree.h"

SlotClipboard& SlotClipboard::get()
{
    static SlotClipboard clipboard;
    return clipboard;
}

void SlotClipboard::store (const Contents& newContents)
{
    const juce::ScopedLock scope (lock);
    kol::state::copyBlob (newContents.stateBlob, contents.stateBlob);
    contents.presetName = newContents.presetName;
    contents.dirty = newContents.dirty;
    contents.hasBaseline = newContents.hasBaseline;
    contents.baseline = newContents.baseline;
}

SlotClipboard::Contents SlotClipboard::load() const
{
    const juce::ScopedLock scope (lock);
    return contents;
}
