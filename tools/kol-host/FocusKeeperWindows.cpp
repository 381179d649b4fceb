/*
 * On Windows nothing is watched, and the window handle is ignored.
 */
#include "FocusKeeper.h"

namespace kol::host
{
struct FocusKeeper::Watcher
{
};

FocusKeeper::FocusKeeper (void*) {}
FocusKeeper::~FocusKeeper() = default;
} // namespace kol::host
