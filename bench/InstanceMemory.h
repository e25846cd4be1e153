// The memory one more instance of an effect takes, two ways:
//
// - heap: the blocks the effect allocates, counted by the interposed malloc
//   (tests/support/AllocationCounter), from the entry point through effOpen, the sample rate,
//   the block size, effMainsChanged 1 and a block on each path, and
//   whether effClose gave all of it back. Exact, and the allocator's own
//   rounding included; not available in a sanitized build.
// - resident: the growth of the process's resident set over kInstances
//   instances, each started and run through a block on each path so that
//   it has touched its memory, divided by kInstances. Takes in what the
//   heap count cannot see (memory mapped directly) and the allocator's page
//   granularity. Free heap pages are given back to the system first, so
//   that memory freed earlier in the process does not hide the growth.
#pragma once

#include "vst2/PluginLibrary.h"

namespace morvanta {

struct MemoryResult {
    bool heapCounted = false;
    long heapBlocks = 0;
    long heapBytes = 0;
    // Blocks still live after effClose.
    long leftAfterClose = 0;
    bool residentMeasured = false;
    double residentBytesPerInstance = 0.0;
};

inline constexpr int kInstances = 64;

MemoryResult measureInstanceMemory(const vst2::PluginLibrary& library);

} // namespace morvanta
