/*
 * Defines the malloc family over the C library's own, so that each call passes through note()
 * before glibc's __libc_ functions do the work. The tally is per thread and grows only while a
 * counter is alive on that thread. A counter keeps the tally it started from and reports the
 * difference, so nested counters each see their own span. With a sanitizer the replacements are
 * left out and available() returns false.
 */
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
thread_local int counters = 0;
} // namespace

#ifndef MORVANTA_SANITIZED
namespace {
void note()
{
    if (counters > 0)
        ++allocations;
}
} // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size)
{
    note();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    note();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size)
{
    note();
    return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** pointer, std::size_t alignment, std::size_t size)
{
    note();
    *pointer = __libc_memalign(alignment, size);
    return *pointer ? 0 : 12; // ENOMEM
}
}
#endif

// Build and destroy a counter on the same thread, since both variables are thread_local. With the
// tally at 5 on construction and 8 now, count() gives 3.
AllocationCounter::AllocationCounter() : start(allocations) { ++counters; }
AllocationCounter::~AllocationCounter() { --counters; }
long AllocationCounter::count() const { return allocations - start; }

bool AllocationCounter::available()
{
#ifdef MORVANTA_SANITIZED
    return false;
#else
    return true;
#endif
}
