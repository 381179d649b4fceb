// The Windows side of AllocationCounter.h. The plug-in library links its C and C++ runtimes
// statically, so its operator new ends in the C runtime's malloc, which it imports from a system
// DLL: watchLibrary points the library's import table entries for the heap functions at counting
// wrappers that forward to the real ones. Only the watched library's heap calls are counted.

#include "support/AllocationCounter.h"

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace
{
// The one thread being watched (0: none). Thread-local storage is emulated by MinGW and may itself
// allocate on first use, so the armed thread is kept as an id.
std::atomic<DWORD> armedThread { 0 };
// Heap calls counted while a thread is armed; reset only by the constructor.
std::atomic<int> events { 0 };

// Every wrapper calls this before forwarding, so a call made on any thread but the armed one, or
// while none is armed, is passed through uncounted.
void note() noexcept
{
    if (armedThread.load (std::memory_order_relaxed) == GetCurrentThreadId())
        events.fetch_add (1, std::memory_order_relaxed);
}

// The real functions, filled from the import slots by watchLibrary before those slots are pointed
// at the wrappers; a wrapper is reached only after its pointer here is set.
void* (__cdecl* realMalloc) (size_t) = nullptr;
void* (__cdecl* realCalloc) (size_t, size_t) = nullptr;
void* (__cdecl* realRealloc) (void*, size_t) = nullptr;
void (__cdecl* realFree) (void*) = nullptr;
void* (__cdecl* realRecalloc) (void*, size_t, size_t) = nullptr;
void* (__cdecl* realAlignedMalloc) (size_t, size_t) = nullptr;
void* (__cdecl* realAlignedRealloc) (void*, size_t, size_t) = nullptr;
void (__cdecl* realAlignedFree) (void*) = nullptr;
char* (__cdecl* realStrdup) (const char*) = nullptr;
char* (__cdecl* realUnderscoreStrdup) (const char*) = nullptr;
wchar_t* (__cdecl* realWcsdup) (const wchar_t*) = nullptr;
LPVOID (WINAPI* realHeapAlloc) (HANDLE, DWORD, SIZE_T) = nullptr;
LPVOID (WINAPI* realHeapReAlloc) (HANDLE, DWORD, LPVOID, SIZE_T) = nullptr;
BOOL (WINAPI* realHeapFree) (HANDLE, DWORD, LPVOID) = nullptr;

void* __cdecl countingMalloc (size_t size) { note(); return realMalloc (size); }
void* __cdecl countingCalloc (size_t count, size_t size) { note(); return realCalloc (count, size); }
void* __cdecl countingRealloc (void* p, size_t size) { note(); return realRealloc (p, size); }
// Freeing null does nothing, so it is not counted; realloc and the other wrappers count every
// call.
void __cdecl countingFree (void* p)
{
    if (p != nullptr)
        note();

    realFree (p);
}
void* __cdecl countingRecalloc (void* p, size_t count, size_t size) { note(); return realRecalloc (p, count, size); }
void* __cdecl countingAlignedMalloc (size_t size, size_t alignment) { note(); return realAlignedMalloc (size, alignment); }
void* __cdecl countingAlignedRealloc (void* p, size_t size, size_t alignment)
{
    note();
    return realAlignedRealloc (p, size, alignment);
}
void __cdecl countingAlignedFree (void* p)
{
    if (p != nullptr)
        note();

    realAlignedFree (p);
}
char* __cdecl countingStrdup (const char* s) { note(); return realStrdup (s); }
char* __cdecl countingUnderscoreStrdup (const char* s) { note(); return realUnderscoreStrdup (s); }
wchar_t* __cdecl countingWcsdup (const wchar_t* s) { note(); return realWcsdup (s); }
LPVOID WINAPI countingHeapAlloc (HANDLE heap, DWORD flags, SIZE_T size) { note(); return realHeapAlloc (heap, flags, size); }
LPVOID WINAPI countingHeapReAlloc (HANDLE heap, DWORD flags, LPVOID p, SIZE_T size)
{
    note();
    return realHeapReAlloc (heap, flags, p, size);
}
BOOL WINAPI countingHeapFree (HANDLE heap, DWORD flags, LPVOID p)
{
    if (p != nullptr)
        note();

    return realHeapFree (heap, flags, p);
}

// One heap function to intercept: its imported name, the counting wrapper, and where to store the
// slot's previous target.
struct Redirect
{
    const char* name;
    void* wrapper;
    void** original;
};

// A single Function type for both arguments makes the compiler reject a wrapper whose signature
// differs from the real pointer it forwards to.
template <typename Function>
Redirect redirect (const char* name, Function wrapper, Function& original)
{
    return { name, reinterpret_cast<void*> (wrapper), reinterpret_cast<void**> (&original) };
}

// Both the C runtime names and the Win32 heap functions are listed, so a heap call is counted
// whichever of these names the library imports it by.
const Redirect redirects[] = {
    redirect ("malloc", &countingMalloc, realMalloc),
    redirect ("calloc", &countingCalloc, realCalloc),
    redirect ("realloc", &countingRealloc, realRealloc),
    redirect ("free", &countingFree, realFree),
    redirect ("_recalloc", &countingRecalloc, realRecalloc),
    redirect ("_aligned_malloc", &countingAlignedMalloc, realAlignedMalloc),
    redirect ("_aligned_realloc", &countingAlignedRealloc, realAlignedRealloc),
    redirect ("_aligned_free", &countingAlignedFree, realAlignedFree),
    redirect ("strdup", &countingStrdup, realStrdup),
    redirect ("_strdup", &countingUnderscoreStrdup, realUnderscoreStrdup),
    redirect ("_wcsdup", &countingWcsdup, realWcsdup),
    redirect ("HeapAlloc", &countingHeapAlloc, realHeapAlloc),
    redirect ("HeapReAlloc", &countingHeapReAlloc, realHeapReAlloc),
    redirect ("HeapFree", &countingHeapFree, realHeapFree),
};

// Import slots usually lie in read-only pages once the loader has filled them, so one pointer is
// made writable, written and given back its old protection.
bool pointSlotAt (void** slot, void* target)
{
    DWORD previous = 0;

    if (! VirtualProtect (slot, sizeof (void*), PAGE_READWRITE, &previous))
        return false;

    *slot = target;
    // The result of restoring the protection is not checked; the slot has already been written.
    VirtualProtect (slot, sizeof (void*), previous, &previous);
    return true;
}

// A module handle is the image's load address, so the header fields' relative offsets become
// pointers by adding them to it.
template <typename T>
T* at (HMODULE module, DWORD offset)
{
    return reinterpret_cast<T*> (reinterpret_cast<BYTE*> (module) + offset);
}
} // namespace

namespace kol::test
{
// The count is zeroed before the thread is armed so that only calls made after construction are
// counted.
AllocationCounter::AllocationCounter()
{
    events.store (0);
    armedThread.store (GetCurrentThreadId());
}

// Disarming stops counting; the total stays readable until another counter is constructed.
AllocationCounter::~AllocationCounter()
{
    armedThread.store (0);
}

int AllocationCounter::count() const
{
    return events.load();
}

bool AllocationCounter::isAvailable()
{
    return true;
}

bool AllocationCounter::watchesMalloc()
{
    return true;
}

// Walks the named library's import descriptors and, for each imported name that matches an entry
// in redirects, saves the slot's target and points the slot at the wrapper. Fails if the library
// is not loaded, imports nothing, a slot cannot be written, or malloc and free are not both found.
bool AllocationCounter::watchLibrary (const char* fileName, std::string& error)
{
    auto* module = GetModuleHandleA (fileName);

    if (module == nullptr)
    {
        error = std::string ("no loaded library ") + fileName;
        return false;
    }

    const auto* dosHeader = at<IMAGE_DOS_HEADER> (module, 0);
    const auto* ntHeaders = at<IMAGE_NT_HEADERS> (module, (DWORD) dosHeader->e_lfanew);
    const auto& importDirectory = ntHeaders->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];

    // A zero address means the image has no import directory to walk.
    if (importDirectory.VirtualAddress == 0)
    {
        error = std::string (fileName) + " imports nothing";
        return false;
    }

    bool mallocWatched = false, freeWatched = false;

    // The descriptor array ends with an entry whose Name is zero.
    for (auto* descriptor = at<IMAGE_IMPORT_DESCRIPTOR> (module, importDirectory.VirtualAddress);
         descriptor->Name != 0; ++descriptor)
    {
        // The name table is read from OriginalFirstThunk when present, otherwise from FirstThunk;
        // slots always come from FirstThunk, and the two tables advance together.
        auto* names = at<IMAGE_THUNK_DATA> (module, descriptor->OriginalFirstThunk != 0 ? descriptor->OriginalFirstThunk
                                                                                        : descriptor->FirstThunk);
        auto* slots = at<IMAGE_THUNK_DATA> (module, descriptor->FirstThunk);

        for (; names->u1.AddressOfData != 0; ++names, ++slots)
        {
            // An import by ordinal has no name to compare, so it is skipped.
            if (IMAGE_SNAP_BY_ORDINAL (names->u1.Ordinal))
                continue;

            const auto* imported = at<IMAGE_IMPORT_BY_NAME> (module, (DWORD) names->u1.AddressOfData);

            for (const auto& r : redirects)
            {
                if (std::strcmp (reinterpret_cast<const char*> (imported->Name), r.name) != 0)
                    continue;

                auto** slot = reinterpret_cast<void**> (&slots->u1.Function);

                // A slot already pointing at the wrapper is left alone: saving it as the original
                // would make the wrapper forward to itself, so a second watchLibrary call stays
                // harmless.
                if (*slot != r.wrapper)
                {
                    *r.original = *slot;

                    if (! pointSlotAt (slot, r.wrapper))
                    {
                        error = std::string ("cannot redirect ") + r.name + " in " + fileName;
                        return false;
                    }
                }

                // These flags are set on a match even when the slot was already redirected, so a
                // repeated call still succeeds.
                mallocWatched = mallocWatched || std::strcmp (r.name, "malloc") == 0;
                freeWatched = freeWatched || std::strcmp (r.name, "free") == 0;
            }
        }
    }

    if (! mallocWatched || ! freeWatched)
    {
        error = std::string (fileName) + " does not import malloc and free";
        return false;
    }

    return true;
}
} // namespace kol::test
