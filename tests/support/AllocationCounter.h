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

    // False in builds whose runtime owns malloc (sanitizers).
    static bool available();

private:
    long start;
};
