/*
 * Answers the bench's questions about processor and system, with the variant for each platform
 * chosen at compile time. Outside Windows, the usual path is to list the allowed CPUs, order them
 * by how idle they were between two readings of /proc/stat, and pin the thread to one. The list
 * has to be taken before pinning, because it reflects the calling thread's own affinity. Where the
 * system gives no answer, the functions fall back to a usable value, such as CPU 0, an unchanged
 * order or an empty text, instead of throwing.
 */
#include "Machine.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>

#include <thread>
#endif

namespace morvanta {

namespace machine {

#if defined(__aarch64__)
// ARM processors have no brand string: the implementer and part numbers the
// kernel reads from MIDR_EL1 and lists in /proc/cpuinfo. (Under qemu-user the
// file is the host's.)
std::string processorName()
{
    std::string implementer, part, model;
    if (std::FILE* file = std::fopen("/proc/cpuinfo", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, file)) {
            std::string text = line;
            const std::size_t colon = text.find(':');
            if (colon == std::string::npos)
                continue;
            std::string key = text.substr(0, colon), value = text.substr(colon + 1);
            // When nothing but blanks is found, the search returns npos, and npos + 1 wraps to 0,
            // so the whole key is erased. The value is trimmed the same way, along with its
            // newline.
            key.erase(key.find_last_not_of(" \t") + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            value.erase(value.find_last_not_of(" \t\n") + 1);
            // The file repeats these keys for each processor; the empty() tests keep the first
            // one's values.
            if (key == "CPU implementer" && implementer.empty())
                implementer = value;
            else if (key == "CPU part" && part.empty())
                part = value;
            else if (key == "model name" && model.empty())
                model = value;
        }
        std::fclose(file);
    }
    if (!implementer.empty() && !part.empty())
        return "ARM processor (implementer " + implementer + ", part " + part + ")";
    return model.empty() ? "unknown processor" : model;
}

#else
std::string processorName()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    std::string brand;
    // Leaf 0x80000000 returns the highest extended leaf, and the brand string needs the three up
    // to 0x80000004.
    if (__get_cpuid(0x80000000u, &a, &b, &c, &d) && a >= 0x80000004u) {
        // Three leaves of 16 bytes each, plus a terminating zero that the copies never reach.
        char text[49] = {};
        for (unsigned leaf = 0; leaf < 3; ++leaf) {
            __get_cpuid(0x80000002u + leaf, &a, &b, &c, &d);
            const unsigned words[4] = {a, b, c, d};
            std::memcpy(text + 16 * leaf, words, sizeof words);
        }
        brand = text;
        // Some processors pad the string with spaces. One made of spaces alone ends up empty and
        // gets the fallback name below.
        brand.erase(0, brand.find_first_not_of(' '));
        brand.erase(brand.find_last_not_of(' ') + 1);
    }
    if (brand.empty())
        brand = "unknown processor";
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        const unsigned baseFamily = (a >> 8) & 0xF;
        // The extended family only counts when the base family is 0xF: 0xF with an extended 0xA
        // gives family 25.
        const unsigned family = baseFamily + (baseFamily == 0xF ? (a >> 20) & 0xFF : 0);
        // The extended model forms the high four bits. For a signature of 0x906EA the family is 6,
        // the low part 0xE and the extended part 9, so the model is 0x9E, or 158.
        const unsigned model = ((a >> 4) & 0xF) | (baseFamily >= 0x6 ? ((a >> 16) & 0xF) << 4 : 0);
        brand += " (family " + std::to_string(family) + ", model " + std::to_string(model) + ")";
    }
    return brand;
}
#endif

double clockGigahertz()
{
    // Four additions per iteration make about 33.5 million, or roughly 8 ms at 4 GHz.
    constexpr unsigned long kIterations = 1ul << 23;
    double best = 0.0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        unsigned long x = 0;
        const auto start = Clock::now();
        // Each addition needs the result of the one before, so the core cannot overlap them, and
        // volatile keeps the compiler from dropping or merging them.
        for (unsigned long i = 0; i < kIterations; ++i)
#if defined(__aarch64__)
            __asm__ volatile("add %0, %0, #1\n\tadd %0, %0, #1\n\tadd %0, %0, #1\n\tadd %0, %0, #1" : "+r"(x));
#else
            __asm__ volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0" : "+r"(x));
#endif
        const double seconds = secondsSince(start);
        // An interruption can only lengthen an attempt and so lower its figure, which is why the
        // highest of the three is kept.
        best = std::max(best, 4.0 * static_cast<double>(kIterations) / seconds / 1e9);
    }
    return best;
}

#if defined(_WIN32)
std::vector<int> allowedCpus()
{
    DWORD_PTR process = 0, system = 0;
    std::vector<int> cpus;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        for (int cpu = 0; cpu < static_cast<int>(8 * sizeof process); ++cpu)
            if (process & (static_cast<DWORD_PTR>(1) << cpu))
                cpus.push_back(cpu);
    if (cpus.empty())
        cpus.push_back(0);
    return cpus;
}

bool pinToCpu(int cpu)
{
    // The call returns the thread's previous mask, and zero means failure.
    return SetThreadAffinityMask(GetCurrentThread(), static_cast<DWORD_PTR>(1) << cpu) != 0;
}

// The order stays as given here, since no idle times are read.
std::vector<int> cpusByIdleness(std::vector<int> cpus) { return cpus; }

std::string loadAverage() { return {}; }
#else
std::vector<int> allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                cpus.push_back(cpu);
    // Callers can rely on at least one entry, even when the affinity cannot be read.
    if (cpus.empty())
        cpus.push_back(0);
    return cpus;
}

namespace {

// Idle and total time of every CPU so far, from /proc/stat, indexed by CPU.
std::vector<std::pair<double, double>> cpuTimes()
{
    std::vector<std::pair<double, double>> times;
    std::FILE* file = std::fopen("/proc/stat", "r");
    if (!file)
        return times;
    char line[512];
    while (std::fgets(line, sizeof line, file)) {
        int cpu = 0, used = 0;
        // "cpu" and a number; the first line, the sum of all, has none.
        if (std::strncmp(line, "cpu", 3) != 0 || line[3] < '0' || line[3] > '9')
            continue;
        // %n stores where the first time field starts and does not add to sscanf's count, so
        // success is 1.
        if (std::sscanf(line, "cpu%d %n", &cpu, &used) != 1 || cpu < 0 || cpu >= CPU_SETSIZE)
            continue;
        double fields[10] = {};
        int count = 0;
        for (const char* p = line + used; count < 10;) {
            char* end = nullptr;
            const double value = std::strtod(p, &end);
            // strtod leaves end at p when no number is left, which ends the loop on lines with
            // fewer than ten fields.
            if (end == p)
                break;
            fields[count++] = value;
            p = end;
        }
        // Idle and I/O wait are the fourth and fifth fields, so a shorter line cannot be used.
        if (count < 5)
            continue;
        double total = 0.0;
        // Stops after eight fields, because the guest times that follow are already contained in
        // user and nice time.
        for (int i = 0; i < count && i < 8; ++i)
            total += fields[i];
        // CPUs missing from the file leave gaps of zeros, so the index still equals the CPU
        // number.
        if (times.size() <= static_cast<std::size_t>(cpu))
            times.resize(static_cast<std::size_t>(cpu) + 1, {0.0, 0.0});
        times[static_cast<std::size_t>(cpu)] = {fields[3] + fields[4], total};
    }
    std::fclose(file);
    return times;
}

} // namespace

std::vector<int> cpusByIdleness(std::vector<int> cpus)
{
    // The counters run since boot, so only the difference between two readings shows the present
    // load.
    const auto before = cpuTimes();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto after = cpuTimes();
    const auto idleness = [&](int cpu) {
        const auto c = static_cast<std::size_t>(cpu);
        // A CPU without two readings, or whose total did not advance, counts as fully busy and
        // goes to the back.
        if (c >= before.size() || c >= after.size() || after[c].second <= before[c].second)
            return 0.0;
        // If the total grew by 30 ticks and the idle time by 27, the idleness is 0.9.
        return (after[c].first - before[c].first) / (after[c].second - before[c].second);
    };
    // Equal CPUs keep their given order, so without /proc/stat the list comes back unchanged.
    std::stable_sort(cpus.begin(), cpus.end(), [&](int a, int b) { return idleness(a) > idleness(b); });
    return cpus;
}

bool pinToCpu(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // cpu has to be below CPU_SETSIZE, which holds for the entries of allowedCpus.
    CPU_SET(cpu, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

std::string loadAverage()
{
    double load[3];
    // The call returns how many averages it filled in, and fewer than three are treated as none.
    if (getloadavg(load, 3) != 3)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}
#endif

} // namespace machine

} // namespace morvanta
