// Restores arbitrary bytes as the host's state: nothing may crash, leak or read out of bounds, and
// whatever was restored must save and restore again.

#include "FuzzEnvironment.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = kol::fuzz::sharedProcessor();
    processor.setStateInformation (data, (int) juce::jmin (size, (size_t) 0x7fffffff));

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    kol::fuzz::require (saved.getSize() > 0, "a state is always saved");

    const auto activeBefore = processor.getActiveSlot();
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    kol::fuzz::require (processor.getActiveSlot() == activeBefore, "a saved state restores its active slot");

    juce::MemoryBlock slotState;
    kol::fuzz::require (processor.getSlotState (activeBefore, slotState), "the active slot can always be read");
    return 0;
}
