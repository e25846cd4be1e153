#include "SingleInstanceBench.h"

#include <memory>

namespace morvanta {

Summary pairedRatio(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        ratios.push_back(a[i] / b[i]);
    return summarize(ratios);
}

RowResult measureRow(const Columns& columns, Path path, Signal signal, int block, const BenchMaterial& material,
                     const Settings& settings, int changeEvery)
{
    RowResult row;
    row.path = path;
    row.signal = signal;
    row.block = block;
    row.changeEvery = changeEvery;

    std::vector<std::unique_ptr<Workload>> workloads;
    for (std::size_t c = 0; c < columns.size(); ++c)
        workloads.push_back(Workload::create(*columns[c].library, path, signal, block, material, settings, changeEvery));

    // The length of a run: about settings.secondsPerRun for the first
    // library that has the path, the same number of frames for all.
    long frames = 0;
    for (auto& workload : workloads) {
        if (workload) {
            frames = workload->framesForSeconds(settings.secondsPerRun);
            break;
        }
    }

    // Runs alternate between the libraries, in turned order every other
    // round, so that a drift of the machine's speed falls on all alike.
    std::vector<std::vector<double>> times(columns.size());
    for (int run = 0; run < settings.runs; ++run) {
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const std::size_t c = run % 2 == 0 ? k : columns.size() - 1 - k;
            if (workloads[c])
                times[c].push_back(workloads[c]->timedRun(frames));
        }
    }

    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (!workloads[c]) {
            row.nanosecondsPerFrame.emplace_back();
            row.output.push_back(OutputKind::zero);
            row.settleSeconds.push_back(-1.0);
            continue;
        }
        std::vector<double> perFrame;
        for (double seconds : times[c])
            perFrame.push_back(seconds * 1e9 / static_cast<double>(workloads[c]->wholeBlocks(frames)));
        row.nanosecondsPerFrame.push_back(summarize(perFrame));
        row.output.push_back(workloads[c]->lastOutputKind());
        row.settleSeconds.push_back(workloads[c]->settleSeconds());
    }
    if (columns.compare && workloads[0] && workloads[1])
        row.ratio = pairedRatio(times[0], times[1]);
    return row;
}

} // namespace morvanta
