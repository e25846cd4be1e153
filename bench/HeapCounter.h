// Counts the heap blocks the calling thread allocates and frees while a
// counter is alive, through malloc, calloc, realloc, the aligned forms and
// free interposed in this executable: every operator new in the process,
// an effect library's loaded with dlopen included, ends there. Bytes are
// malloc_usable_size of each block, what the allocator set aside for it
// apart from its own header. Not available in sanitized builds, whose
// runtime owns malloc, nor on Windows.
#pragma once

class HeapCounter {
public:
    HeapCounter();
    ~HeapCounter();
    HeapCounter(const HeapCounter&) = delete;
    HeapCounter& operator=(const HeapCounter&) = delete;

    // Blocks and bytes allocated and not freed since construction.
    long liveBlocks() const;
    long liveBytes() const;

    // Allocations and frees on this thread in its lifetime are not counted.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;
    };

    static bool available();

private:
    long blocksAtStart;
    long bytesAtStart;
};
