#include "AllocationCounter.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MORVANTA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define MORVANTA_SANITIZED 1
#endif
#endif

namespace {
thread_local long allocations = 0;
thread_local long frees = 0;
thread_local int counters = 0;
thread_local long failing = -1;
} // namespace

#ifndef MORVANTA_SANITIZED
namespace {
// Counts one allocation; false when it is the one that must fail.
bool note()
{
    if (counters == 0)
        return true;
    return allocations++ != failing;
}
} // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void __libc_free(void*);

void* malloc(std::size_t size) { return note() ? __libc_malloc(size) : nullptr; }
void* calloc(std::size_t count, std::size_t size) { return note() ? __libc_calloc(count, size) : nullptr; }
void* realloc(void* pointer, std::size_t size) { return note() ? __libc_realloc(pointer, size) : nullptr; }
void* memalign(std::size_t alignment, std::size_t size) { return note() ? __libc_memalign(alignment, size) : nullptr; }
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return note() ? __libc_memalign(alignment, size) : nullptr;
}
int posix_memalign(void** pointer, std::size_t alignment, std::size_t size)
{
    *pointer = note() ? __libc_memalign(alignment, size) : nullptr;
    return *pointer ? 0 : 12; // ENOMEM
}
void free(void* pointer)
{
    if (pointer && counters > 0)
        ++frees;
    __libc_free(pointer);
}
}
#endif

AllocationCounter::AllocationCounter() : start(allocations), freedAtStart(frees) { ++counters; }
AllocationCounter::~AllocationCounter()
{
    --counters;
    failing = -1;
}
long AllocationCounter::count() const { return allocations - start; }
void AllocationCounter::failAllocation(long index) { failing = start + index; }
long AllocationCounter::freed() const { return frees - freedAtStart; }

bool AllocationCounter::available()
{
#ifdef MORVANTA_SANITIZED
    return false;
#else
    return true;
#endif
}
