// What the bench needs to know of the machine and the operating system: the
// processor's name, the CPUs this process may run on, pinning the calling
// thread to one of them, the core's clock, the load, and a monotonic clock.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace morvanta {

namespace machine {

// The processor's brand string with family and model, from CPUID (on ARM,
// its implementer and part numbers).
std::string processorName();

// The CPUs the calling thread may run on, in ascending order: before any
// pinning, the process's.
std::vector<int> allowedCpus();

// cpus, the least busy over the next fraction of a second first (by their
// idle time in /proc/stat), where the system tells; on a shared machine,
// the CPUs to pin to.
std::vector<int> cpusByIdleness(std::vector<int> cpus);

// Pins the calling thread to cpu; false where the system refuses.
bool pinToCpu(int cpu);

// The clock the calling thread's core runs at now, in GHz, estimated from a
// chain of dependent integer additions (one cycle each): the figures scale
// with it, and it moves with the load and the host's power state.
double clockGigahertz();

// The 1, 5 and 15 minute load averages, or an empty text where the system
// has none.
std::string loadAverage();

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace machine

} // namespace morvanta
