// Counts the heap blocks the calling thread allocates and frees while a
// counter is alive, through malloc, calloc, realloc, the aligned forms and
// free interposed in this executable: every operator new in the process,
// the plug-in library loaded with dlopen included, ends there. The tests
// count allocation calls and make one of them fail; the bench measures the
// blocks and bytes (malloc_usable_size, what the allocator set aside for a
// block apart from its own header) an instance keeps. Not available in
// sanitized builds, whose runtime owns malloc, nor on Windows.
#pragma once

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocation calls made on this thread while counting.
    long count() const;
    // Blocks freed on this thread while counting.
    long freed() const;
    // Blocks and bytes allocated and not freed while counting.
    long liveBlocks() const;
    long liveBytes() const;

    // Makes the allocation with this index, counted from 0 in this
    // counter's life, fail as if memory had run out.
    void failAllocation(long index);

    // Allocations and frees on this thread in its lifetime are not counted.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;
    };

    // False in builds whose runtime owns malloc (sanitizers) and on Windows.
    static bool available();

private:
    long start;
    long freedAtStart;
    long blocksAtStart;
    long bytesAtStart;
};
