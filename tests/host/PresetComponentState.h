#pragma once

#include <juce_core/juce_core.h>

namespace kol::test
{
// What a host's component state holds for a preset: the state of an instance of the plug-in's own
// processor that loaded it through its preset manager, as kol-render loads one. Empty when the
// preset did not load.
juce::MemoryBlock presetComponentState (const juce::String& presetId);
} // namespace kol::test
