// morvanta-bench-host: a benchmark host for VST 2.x effects. See
// BenchOptions.h for the command line and the README for the tables.
#include "BenchOptions.h"
#include "BenchedEffect.h"
#include "Columns.h"
#include "InstanceMemory.h"
#include "Machine.h"
#include "Report.h"
#include "SingleInstanceBench.h"
#include "Workload.h"

#if !defined(_WIN32)
#include "ThreadScaling.h"
#endif

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

using namespace morvanta;

namespace {

// Loads the library and makes a short-lived instance just to read its identity. The instance is
// gone on return, while the column keeps the library loaded for the measurements.
Column column(const std::string& label, const std::string& path)
{
    Column column{label, std::make_unique<vst2::PluginLibrary>(path), {}};
    const BenchedEffect probe(*column.library);
    column.identity = probe.identity();
    return column;
}

// Measures the single-instance rows first, then, except on Windows, thread scaling and instance
// memory. Each row is printed as soon as it is measured; the rows are also kept, because the
// settle note and the ratios need the whole set.
int bench(const BenchOptions& options)
{
    const auto started = machine::Clock::now();
    Columns columns;
    columns.columns.push_back(column("new", options.library));
    if (!options.against.empty()) {
        columns.columns.push_back(column("old", options.against));
        columns.compare = true;
    }
    // A single peer is labelled "peer"; with two or more they become "peer1", "peer2" and so on.
    for (std::size_t i = 0; i < options.peers.size(); ++i)
        columns.columns.push_back(column(options.peers.size() == 1 ? "peer" : "peer" + std::to_string(i + 1),
                                         options.peers[i]));

    Settings settings;
    if (options.quick) {
        settings.runs = 5;
        settings.secondsPerRun = 0.005;
        settings.longSilenceSeconds = 10.0;
    }
    const BenchMaterial material;
    // Taken before pinning and reused for the header, the thread counts and the idleness order, so
    // pinning cannot change the list.
    const std::vector<int> cpus = machine::allowedCpus();
    const int pinned = machine::cpusByIdleness(cpus).front();

    Report report(stdout, columns);
    report.header(machine::processorName(), static_cast<int>(cpus.size()), settings, machine::loadAverage());

    // A failed pin only warns, and the measurements go ahead.
    if (!machine::pinToCpu(pinned))
        std::fprintf(stderr, "morvanta-bench-host: could not pin to CPU %d; the figures may move more\n", pinned);
    report.singleInstanceHeader(pinned, machine::clockGigahertz());
    std::vector<RowResult> rows;
    for (Path path : kPaths)
        for (Signal signal : kSignals)
            for (int block : kBlockLengths) {
                rows.push_back(measureRow(columns, path, signal, block, material, settings));
                report.singleInstanceRow(rows.back());
            }
    // These rows use noise at one block length and vary the interval between parameter changes,
    // which the rows above leave at measureRow's default.
    for (Path path : kPaths)
        for (int every : kChangeIntervals) {
            rows.push_back(measureRow(columns, path, Signal::noise, kChangeBlock, material, settings, every));
            report.singleInstanceRow(rows.back());
        }
    report.settleNote(rows);
    report.ratios(rows);

#if !defined(_WIN32)
    report.scalingHeader();
    for (Path path : kPaths) {
        // The baseline is kept per path and is filled when the count of 1 has been measured, so
        // that row is compared with itself. A count measured before it would meet a
        // default-constructed result.
        ScalingResult oneThread;
        for (int threads : threadCounts(static_cast<int>(cpus.size()))) {
            // The idleness order is asked for again at each thread count, so it follows the load
            // of the moment rather than that at the start.
            const ScalingResult result =
                measureScaling(columns, path, threads, machine::cpusByIdleness(cpus), material, settings);
            if (threads == 1)
                oneThread = result;
            report.scalingRow(result, oneThread);
        }
    }

    std::vector<MemoryResult> memory;
    for (std::size_t c = 0; c < columns.size(); ++c)
        memory.push_back(measureInstanceMemory(*columns[c].library));
    report.memory(memory);
#endif

    // The load average is read a second time here, so the report shows it from before and after
    // the measurements.
    report.footer(machine::loadAverage(), machine::secondsSince(started));
    return 0;
}

} // namespace

// Exits with 2 on a bad command line, with the error and usage on stderr, and with 1 when an
// exception ends the bench, such as one thrown while a column is set up. Help goes to stdout and
// exits with 0.
int main(int argc, char** argv)
{
    BenchOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "morvanta-bench-host: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        return bench(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morvanta-bench-host: %s\n", e.what());
        return 1;
    }
}
