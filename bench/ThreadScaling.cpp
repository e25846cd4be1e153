/*
 * Measures how much instances slow each other down when they run at the same time. For each
 * library a group of pinned threads is set up once and kept waiting at a barrier, and the groups
 * then take turns so that only one is working. Each run gives the mean time per frame over its
 * instances, and the runs are summarized per library and, when comparing, as ratios.
 */
#include "ThreadScaling.h"

#include "Machine.h"
#include "SingleInstanceBench.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <memory>
#include <stdexcept>
#include <thread>

namespace morvanta {

namespace {

// One library's instances and their threads, kept for all the runs so that
// the runs of several libraries can alternate. Each run releases every
// thread at once and waits until all have processed their frames.
class InstanceGroup {
public:
    // Both barriers count one more than the threads, for the thread that calls run. cpus needs at
    // least one entry per instance.
    InstanceGroup(std::vector<std::unique_ptr<Workload>> instances, const std::vector<int>& cpus, long frames)
        : workloads(std::move(instances)), frames(frames), seconds(workloads.size()),
          start(static_cast<std::ptrdiff_t>(workloads.size() + 1)),
          done(static_cast<std::ptrdiff_t>(workloads.size() + 1))
    {
        for (std::size_t i = 0; i < workloads.size(); ++i)
            threads.emplace_back([this, i, cpu = cpus[i]] { work(i, cpu); });
    }

    ~InstanceGroup()
    {
        // The flag has to be set before the barrier opens, so that the released threads see it and
        // return. They do not reach done, so only start is passed here. No run may be in progress.
        stopping.store(true);
        start.arrive_and_wait();
        for (auto& thread : threads)
            thread.join();
    }

    InstanceGroup(const InstanceGroup&) = delete;
    InstanceGroup& operator=(const InstanceGroup&) = delete;

    // The mean over the instances of their seconds per frame in one run.
    double run()
    {
        start.arrive_and_wait();
        // Once this barrier opens every slot has been written, so the sum needs no lock.
        done.arrive_and_wait();
        double sum = 0.0;
        for (const Slot& slot : seconds)
            sum += slot.value;
        // Two instances taking 0.010 and 0.012 s for 1000000 frames give 11 ns, in seconds.
        return sum / static_cast<double>(seconds.size()) / static_cast<double>(frames);
    }

private:
    // Each thread's result on a line of its own.
    struct alignas(64) Slot {
        double value = 0.0;
    };

    void work(std::size_t index, int cpu)
    {
        // Pinning comes before the first barrier, so it is not part of a timed run.
        machine::pinToCpu(cpu);
        for (;;) {
            start.arrive_and_wait();
            if (stopping.load())
                return;
            seconds[index].value = workloads[index]->timedRun(frames);
            done.arrive_and_wait();
        }
    }

    // Declared ahead of seconds, start and done, whose sizes are taken from it during
    // construction.
    std::vector<std::unique_ptr<Workload>> workloads;
    long frames;
    std::vector<Slot> seconds;
    std::barrier<> start;
    std::barrier<> done;
    std::atomic<bool> stopping{false};
    std::vector<std::thread> threads;
};

} // namespace

// Leaves out counts above cpus and duplicates: 4 gives 1, 2, 4, and 6 gives 1, 2, 4, 6.
std::vector<int> threadCounts(int cpus)
{
    std::vector<int> counts;
    for (int n : {1, 2, 4, cpus})
        if (n <= cpus && std::find(counts.begin(), counts.end(), n) == counts.end())
            counts.push_back(n);
    return counts;
}

ScalingResult measureScaling(const Columns& columns, Path path, int threads, const std::vector<int>& cpus,
                             const BenchMaterial& material, const Settings& settings)
{
    // InstanceGroup indexes cpus by instance without a check of its own.
    if (threads > static_cast<int>(cpus.size()))
        throw std::logic_error("more threads than CPUs to pin them to");
    ScalingResult result;
    result.path = path;
    result.threads = threads;

    std::vector<std::unique_ptr<InstanceGroup>> groups;
    long frames = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::vector<std::unique_ptr<Workload>> instances;
        for (int i = 0; i < threads; ++i) {
            auto workload =
                Workload::create(*columns[c].library, path, Signal::noise, kScalingBlock, material, settings);
            if (!workload)
                break;
            instances.push_back(std::move(workload));
        }
        if (instances.empty()) {
            // An empty pointer keeps groups[c] in step with columns[c].
            groups.emplace_back();
            continue;
        }
        // The first library that has the path sets the run length for all.
        if (frames == 0)
            frames = instances[0]->framesForSeconds(settings.secondsPerRun);
        groups.push_back(std::make_unique<InstanceGroup>(std::move(instances), cpus, frames));
    }

    std::vector<std::vector<double>> times(columns.size());
    for (int run = 0; run < settings.runs; ++run) {
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const std::size_t c = run % 2 == 0 ? k : columns.size() - 1 - k;
            if (groups[c])
                times[c].push_back(groups[c]->run());
        }
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (!groups[c]) {
            result.nanosecondsPerFrame.emplace_back();
            continue;
        }
        std::vector<double> nanoseconds;
        // run has already divided by the frames, so only the unit changes.
        for (double t : times[c])
            nanoseconds.push_back(t * 1e9);
        result.nanosecondsPerFrame.push_back(summarize(nanoseconds));
    }
    if (columns.compare && groups[0] && groups[1])
        result.ratio = pairedRatio(times[0], times[1]);
    return result;
}

} // namespace morvanta
