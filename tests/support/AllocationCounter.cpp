/*
 * Replaces the C allocation functions with wrappers that forward to glibc and keep running tallies
 * for each thread. The tallies move only while a counter is alive on the thread and no pause is. A
 * counter remembers the tallies at its construction and reports differences from them, so counters
 * can nest.
 */
#include "AllocationCounter.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(_WIN32)
#define MORVANTA_NO_HEAP_COUNTER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define MORVANTA_NO_HEAP_COUNTER 1
#endif
#endif

namespace {
thread_local long allocations = 0;
thread_local long frees = 0;
thread_local long blocks = 0;
thread_local long bytes = 0;
thread_local int counters = 0;
thread_local int pauses = 0;
// An absolute position in the allocations tally, not an index within one counter. That tally
// starts at 0 and only grows, so -1 matches no call.
thread_local long failing = -1;
} // namespace

#ifndef MORVANTA_NO_HEAP_COUNTER
#include <malloc.h>

namespace {
bool counting() { return counters > 0 && pauses == 0; }

// Counts one allocation call; false when it is the one that must fail.
bool allowed()
{
    if (!counting())
        return true;
    // The failing call is counted too, so the tally moves past it and the next call succeeds.
    return allocations++ != failing;
}

void* noteAllocated(void* block)
{
    if (block && counting()) {
        ++blocks;
        bytes += static_cast<long>(malloc_usable_size(block));
    }
    return block;
}

void noteReleased(void* block)
{
    if (block && counting()) {
        --blocks;
        bytes -= static_cast<long>(malloc_usable_size(block));
    }
}
} // namespace

extern "C" {
// glibc's own entry points; calling malloc from the wrappers below would recurse.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) { return allowed() ? noteAllocated(__libc_malloc(size)) : nullptr; }
void* calloc(std::size_t count, std::size_t size)
{
    return allowed() ? noteAllocated(__libc_calloc(count, size)) : nullptr;
}
void* realloc(void* block, std::size_t size)
{
    if (!allowed())
        return nullptr;
    // The size must be read while the block is still valid, as the call below may free it. A
    // successful resize leaves the block count as it was and changes bytes by the difference in
    // usable size.
    noteReleased(block);
    void* moved = __libc_realloc(block, size);
    if (!moved && size > 0) {
        // The old block is still there.
        noteAllocated(block);
        return nullptr;
    }
    return noteAllocated(moved);
}
void* memalign(std::size_t alignment, std::size_t size)
{
    return allowed() ? noteAllocated(__libc_memalign(alignment, size)) : nullptr;
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return allowed() ? noteAllocated(__libc_memalign(alignment, size)) : nullptr;
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    *block = allowed() ? noteAllocated(__libc_memalign(alignment, size)) : nullptr;
    return *block ? 0 : 12; // ENOMEM
}
void free(void* block)
{
    if (block && counting())
        ++frees;
    noteReleased(block);
    __libc_free(block);
}
}
#endif

AllocationCounter::AllocationCounter()
    : start(allocations), freedAtStart(frees), blocksAtStart(blocks), bytesAtStart(bytes)
{
    ++counters;
}
AllocationCounter::~AllocationCounter()
{
    --counters;
    // All counters on the thread share this one slot, so the end of an inner counter also disarms
    // a failure set through an outer one.
    failing = -1;
}
long AllocationCounter::count() const { return allocations - start; }
long AllocationCounter::freed() const { return frees - freedAtStart; }
// Goes negative when blocks from before the counter are freed: one such free and no allocation
// gives -1.
long AllocationCounter::liveBlocks() const { return blocks - blocksAtStart; }
long AllocationCounter::liveBytes() const { return bytes - bytesAtStart; }
// With start at 5, index 2 sets 7: the calls that find 5 and 6 succeed and the third fails.
void AllocationCounter::failAllocation(long index) { failing = start + index; }

AllocationCounter::Pause::Pause() { ++pauses; }
AllocationCounter::Pause::~Pause() { --pauses; }

bool AllocationCounter::available()
{
#ifdef MORVANTA_NO_HEAP_COUNTER
    return false;
#else
    return true;
#endif
}
