/*
 * Passes malloc, calloc, realloc and the operator new forms through a counter on their way to
 * glibc's allocator, so that a ScopedCount can report how many allocations its thread made. The
 * scope's constructor zeroes the count and starts it, and its destructor stops it. Frees are not
 * counted.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// Replaces the global allocation functions of this test program so that any
// heap allocation made while counting is on can be seen.

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);
extern "C" void __libc_free (void*);

namespace
{
    // Per thread: JUCE's timer and message threads allocate at their own pace,
    // which says nothing about the thread that processes audio.
    thread_local bool counting = false;
    thread_local long allocations = 0;

    void noteAllocation()
    {
        if (counting)
            ++allocations;
    }

    void* allocate (size_t size)
    {
        noteAllocation();
        // Calling malloc here would count each new twice, as the replacement below notes it too. A
        // size of 0 becomes 1 because new must not return null, which malloc (0) may.
        if (auto* p = __libc_malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    void* allocateAligned (size_t size, std::align_val_t alignment)
    {
        noteAllocation();
        if (auto* p = __libc_memalign (static_cast<size_t> (alignment), size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }
}

namespace AllocationCounter
{
    ScopedCount::ScopedCount()
    {
        // Scopes do not nest: an inner one would zero the outer one's count and, on ending, stop
        // it.
        allocations = 0;
        counting = true;
    }

    ScopedCount::~ScopedCount()
    {
        counting = false;
    }

    long ScopedCount::count() const
    {
        // Reads the calling thread's count, so ask on the thread that opened the scope.
        return allocations;
    }
}

extern "C" void* malloc (size_t size)
{
    noteAllocation();
    // Calling malloc by its own name would recurse into this function.
    return __libc_malloc (size);
}
extern "C" void* calloc (size_t n, size_t size)
{
    noteAllocation();
    return __libc_calloc (n, size);
}
extern "C" void* realloc (void* p, size_t size)
{
    // Counts one per call, even where the block is resized in place.
    noteAllocation();
    return __libc_realloc (p, size);
}
extern "C" void free (void* p)
{
    __libc_free (p);
}

void* operator new (size_t size)
{
    return allocate (size);
}
void* operator new[] (size_t size)
{
    return allocate (size);
}
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms hand back null on failure, where allocate would throw.
    noteAllocation();
    return __libc_malloc (size);
}
void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size);
}
void* operator new (size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}
void* operator new[] (size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}
void operator delete (void* p) noexcept
{
    __libc_free (p);
}
void operator delete[] (void* p) noexcept
{
    __libc_free (p);
}
void operator delete (void* p, size_t) noexcept
{
    __libc_free (p);
}
void operator delete[] (void* p, size_t) noexcept
{
    __libc_free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    // glibc releases memalign blocks with its ordinary free, so the alignment is not needed.
    __libc_free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    __libc_free (p);
}
void operator delete (void* p, size_t, std::align_val_t) noexcept
{
    __libc_free (p);
}
void operator delete[] (void* p, size_t, std::align_val_t) noexcept
{
    __libc_free (p);
}
