// N instances on N threads at once, each thread pinned to a CPU of its own
// (the first N of cpus):
// the throughput of one instance when others run beside it. The instances
// are created one after the other on one thread, as a host creates them,
// so that whatever an effect's instances share in memory shows.
#pragma once

#include "Columns.h"
#include "Summary.h"
#include "Workload.h"

#include <optional>
#include <vector>

namespace morvanta {

struct ScalingResult {
    Path path = Path::direct;
    int threads = 0;
    // Per column: the mean over the instances of ns per stereo frame, one
    // value per run; empty where the path is not there.
    std::vector<std::optional<Summary>> nanosecondsPerFrame;
    // Column 0 over column 1, when comparing.
    std::optional<Summary> ratio;
};

inline constexpr int kScalingBlock = 512;

// 1, 2, 4 and every CPU this process may use, as far as there are CPUs.
std::vector<int> threadCounts(int cpus);

// Measures one path at one thread count, noise in blocks of kScalingBlock.
ScalingResult measureScaling(const Columns& columns, Path path, int threads, const std::vector<int>& cpus,
                             const BenchMaterial& material, const Settings& settings);

} // namespace morvanta
