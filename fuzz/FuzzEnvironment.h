#pragma once

#include "processor/KolAudioProcessor.h"

#include <cstddef>

namespace kol::fuzz
{
// The processor that every input of a target runs against: created once, with JUCE initialised and
// HOME in a private temporary folder, and kept for the whole run.
KolAudioProcessor& sharedProcessor();

// Ends the run with a crash report when an invariant does not hold.
void require (bool condition, const char* what);

// Restores the bytes as the host's state and checks that whatever was restored saves and restores
// again with the same active slot; then puts the processor back into the known state that every
// input starts from (as far as a later restore can tell).
void restoreStateAndCheck (const void* data, std::size_t size);
} // namespace kol::fuzz
