#pragma once

#include <string>

// Counts heap allocations and releases made by the current thread while armed. The test executable
// replaces the global operator new/delete and, outside sanitizer builds, malloc and its relatives.
namespace kol::test
{
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    // Allocations and releases seen since construction.
    int count() const;

    // Whether allocations can be counted at all (not under ThreadSanitizer).
    static bool isAvailable();

    // Whether malloc itself is watched (not in sanitizer builds, whose runtime owns malloc).
    static bool watchesMalloc();
};
} // namespace kol::test
