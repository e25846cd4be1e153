// Counts heap allocations made by the current thread while an instance is
// alive: every malloc-family call, and so every operator new, in this
// process, the plug-in library loaded with dlopen included.
#pragma once

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long count() const;
    // Blocks freed on this thread while counting.
    long freed() const;

    // Makes the allocation with this index, counted from 0 in this
    // counter's life, fail as if memory had run out.
    void failAllocation(long index);

    // False in builds whose runtime owns malloc (sanitizers).
    static bool available();

private:
    long start;
    long freedAtStart;
};
