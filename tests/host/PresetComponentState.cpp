/*
 * Loads the preset into a fresh processor through that processor's own preset manager and returns
 * the processor's saved state.
 */
#include "PresetComponentState.h"

#include "processor/KolAudioProcessor.h"
#include "state/PresetManager.h"

namespace kol::test
{
juce::MemoryBlock presetComponentState (const juce::String& presetId)
{
    KolAudioProcessor processor;
    auto& presets = *processor.getPresetManager();
    juce::MemoryBlock state;

    // A failed load skips the save, so the block stays empty; callers check for that.
    if (presets.loadPresetFile (presets.resolvePresetId (presetId)))
        processor.getStateInformation (state);

    return state;
}
} // namespace kol::test
