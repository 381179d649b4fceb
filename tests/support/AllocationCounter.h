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

    // Makes the heap calls of a loaded library (by file name, such as "KOL.vst3") count too. On
    // Linux they already do: the library's operator new and malloc resolve to this executable's.
    // On Windows the library carries its own C runtime and its imports are redirected. False, with
    // the reason, when the library's heap calls cannot be watched.
    static bool watchLibrary (const char* fileName, std::string& error);
};
} // namespace kol::test
