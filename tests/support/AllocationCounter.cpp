/*
 * Counts heap calls made by one thread by replacing the global operator new and delete and, in
 * glibc builds without a sanitizer, malloc and its relatives. Every replacement calls note(),
 * which adds to one process-wide atomic count, but only while the calling thread's own armed flag
 * is set. Constructing an AllocationCounter clears the count and arms the constructing thread, and
 * destroying it disarms that thread. Under ThreadSanitizer the operator replacements are not
 * compiled, so isAvailable() reports false. Under any sanitizer the malloc family is left alone,
 * so watchesMalloc() reports false.
 */
#include "support/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define KOL_TEST_SANITIZED 1
 #endif
 #if __has_feature(thread_sanitizer)
  #define KOL_TEST_THREAD_SANITIZED 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define KOL_TEST_SANITIZED 1
#endif
#if defined(__SANITIZE_THREAD__)
 #define KOL_TEST_THREAD_SANITIZED 1
#endif

namespace
{
// This flag is per thread, so heap calls from other threads are never counted, even while a
// counter is alive elsewhere.
thread_local bool armed = false;
// This count is shared by all threads and is reset by each counter's constructor.
std::atomic<int> events { 0 };

void note() noexcept
{
    if (armed)
        events.fetch_add (1, std::memory_order_relaxed);
}

#if ! KOL_TEST_THREAD_SANITIZED
// The event is noted before allocating, so a failed allocation still counts. A size of 0 becomes
// 1, which keeps the returned pointer non-null. Where malloc is also replaced below, std::malloc
// passes through that replacement and notes again.
void* allocateOrThrow (std::size_t size)
{
    note();

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    note();
    void* p = nullptr;

    // posix_memalign needs an alignment that is a multiple of sizeof (void*), so smaller requests
    // are raised to it; for example, 4 becomes 8 where pointers are 8 bytes. Any non-zero result
    // is reported as std::bad_alloc.
    if (posix_memalign (&p, std::max (sizeof (void*), (std::size_t) alignment), size == 0 ? 1 : size) == 0)
        return p;

    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    // Releasing null is not counted, which mirrors free.
    if (p != nullptr)
        note();

    std::free (p);
}
#endif
} // namespace

namespace kol::test
{
AllocationCounter::AllocationCounter()
{
    // The count is cleared before arming, so nothing from an earlier counter leaks into this one.
    events.store (0);
    armed = true;
}

AllocationCounter::~AllocationCounter()
{
    armed = false;
}

int AllocationCounter::count() const
{
    return events.load();
}

bool AllocationCounter::isAvailable()
{
#if KOL_TEST_THREAD_SANITIZED
    return false;
#else
    return true;
#endif
}

// Returns true and leaves the error string untouched, whatever the name.
bool AllocationCounter::watchLibrary (const char*, std::string&)
{
    return true;
}

bool AllocationCounter::watchesMalloc()
{
#if KOL_TEST_SANITIZED
    return false;
#else
    return true;
#endif
}
} // namespace kol::test

// ThreadSanitizer's runtime defines operator new and delete itself: nothing is counted there.
#if ! KOL_TEST_THREAD_SANITIZED
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
// The nothrow forms turn the std::bad_alloc from allocateOrThrow into a null result.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

// Every delete form ignores its size and alignment arguments, because both allocation paths return
// memory that std::free accepts.
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
#endif

#if defined(__GLIBC__) && ! KOL_TEST_SANITIZED
// malloc and relatives, interposed for the whole test executable and forwarded to glibc's allocator.
extern "C"
{
// These are glibc's own allocator entry points. Forwarding to them keeps the replacements below
// from calling themselves.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size) noexcept
{
    note();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    note();
    return __libc_calloc (count, size);
}

// One event is counted per call, whether it grows, shrinks, allocates from null or frees.
void* realloc (void* p, std::size_t size) noexcept
{
    note();
    return __libc_realloc (p, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    note();
    return __libc_memalign (alignment, size);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    note();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    note();

    // Rejects alignments that are not a power of two or not a multiple of the pointer size. For
    // example, 24 with 8-byte pointers passes the first test, but 24 & 23 is 16, so it gets 22.
    // The call has already been counted.
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL

    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : 12; // ENOMEM
}

// Freeing null is not counted.
void free (void* p) noexcept
{
    if (p != nullptr)
        note();

    __libc_free (p);
}
}
#endif
