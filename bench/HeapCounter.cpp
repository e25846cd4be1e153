/*
 * Wraps the C library's allocation functions and keeps a tally per thread. A HeapCounter switches
 * tallying on and remembers where the tally stood, so its results are differences; a Pause
 * suspends it. Where the wrappers are compiled out the tally stays at zero, so available has to be
 * asked before a result means anything.
 */
#include "HeapCounter.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(_WIN32)
#define MORVANTA_NO_HEAP_COUNTER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define MORVANTA_NO_HEAP_COUNTER 1
#endif
#endif

namespace {
thread_local long blocks = 0;
thread_local long bytes = 0;
// Depths rather than flags, so that counters and pauses can nest: counting resumes only when the
// last pause has ended.
thread_local int counters = 0;
thread_local int pauses = 0;
} // namespace

#ifndef MORVANTA_NO_HEAP_COUNTER
#include <malloc.h>

namespace {
bool counting() { return counters > 0 && pauses == 0; }

void* noteAllocated(void* block)
{
    if (block && counting()) {
        ++blocks;
        // The usable size can be asked again when the block is freed, unlike the requested size,
        // so both sides of the tally cancel exactly.
        bytes += static_cast<long>(malloc_usable_size(block));
    }
    return block;
}

void noteFreed(void* block)
{
    // Has to run before the block is released, while its size can still be read. Freeing a block
    // that was allocated before counting began lowers the tally, which can go below zero.
    if (block && counting()) {
        --blocks;
        bytes -= static_cast<long>(malloc_usable_size(block));
    }
}
} // namespace

extern "C" {
// glibc's own names for its allocator; calling malloc from the wrappers would recurse.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) { return noteAllocated(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) { return noteAllocated(__libc_calloc(count, size)); }
void* realloc(void* block, std::size_t size)
{
    // Taken off first, because the old block may be gone after the call. A failed call puts it
    // back, except for size 0, where a null result means the block was freed.
    noteFreed(block);
    void* moved = __libc_realloc(block, size);
    if (!moved && size > 0) {
        // The old block is still there.
        noteAllocated(block);
        return nullptr;
    }
    return noteAllocated(moved);
}
void* memalign(std::size_t alignment, std::size_t size) { return noteAllocated(__libc_memalign(alignment, size)); }
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return noteAllocated(__libc_memalign(alignment, size));
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    *block = noteAllocated(__libc_memalign(alignment, size));
    return *block ? 0 : 12; // ENOMEM
}
void free(void* block)
{
    noteFreed(block);
    __libc_free(block);
}
}
#endif

// The tally is not reset, so an inner counter leaves an outer one's result intact.
HeapCounter::HeapCounter() : blocksAtStart(blocks), bytesAtStart(bytes) { ++counters; }
HeapCounter::~HeapCounter() { --counters; }
long HeapCounter::liveBlocks() const { return blocks - blocksAtStart; }
long HeapCounter::liveBytes() const { return bytes - bytesAtStart; }

HeapCounter::Pause::Pause() { ++pauses; }
HeapCounter::Pause::~Pause() { --pauses; }

bool HeapCounter::available()
{
#ifdef MORVANTA_NO_HEAP_COUNTER
    return false;
#else
    return true;
#endif
}
