// Restores arbitrary bytes as the host's state: nothing may crash, leak or read out of bounds, and
// whatever was restored must save and restore again.

#include "FuzzEnvironment.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    kol::fuzz::restoreStateAndCheck (data, size);
    return 0;
}
