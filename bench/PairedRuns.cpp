/*
 * Times two callables against each other on one machine. A short probe of the first sets one run
 * length for both, the runs then alternate, and each round yields two costs per frame and one
 * ratio. The collected values are summarized at the end and can be printed as one row of a table.
 */
#include "PairedRuns.h"

#include "Machine.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace morvanta {

namespace {

double timed(const Runner& run, long frames)
{
    const auto start = machine::Clock::now();
    run(frames);
    return machine::secondsSince(start);
}

} // namespace

PairedTiming measurePair(const Runner& first, const Runner& second, int block, int runs, double secondsPerRun)
{
    long frames = block * 16L;
    first(frames);
    second(frames);
    const double probe = timed(first, frames);
    // Scales the probe up to the wanted time, then rounds down to whole blocks, at least one. With
    // block 64, a probe of 0.003 s for 1024 frames and 0.1 s wanted, 34133 frames become 533
    // blocks, or 34112.
    frames = std::max<long>(block, static_cast<long>(secondsPerRun / probe * static_cast<double>(frames)) / block * block);
    std::vector<double> a, b, ratios;
    for (int r = 0; r < runs; ++r) {
        double ta, tb;
        if (r % 2 == 0) {
            ta = timed(first, frames);
            tb = timed(second, frames);
        } else {
            tb = timed(second, frames);
            ta = timed(first, frames);
        }
        a.push_back(ta * 1e9 / static_cast<double>(frames));
        b.push_back(tb * 1e9 / static_cast<double>(frames));
        ratios.push_back(ta / tb);
    }
    // summarize needs values, so runs must be at least 1.
    return {summarize(a), summarize(b), summarize(ratios)};
}

void printPairRow(const char* path, const char* what, const char* firstName, const char* secondName,
                  const PairedTiming& t)
{
    std::printf("%-12s %-40s %-10s %7.2f ±%4.1f%%   %-10s %7.2f ±%4.1f%%   %6.3f ±%4.1f%%\n", path, what, firstName,
                t.first.median, 100.0 * t.first.relativeSpread(), secondName, t.second.median,
                100.0 * t.second.relativeSpread(), t.ratio.median, 100.0 * t.ratio.relativeSpread());
}

} // namespace morvanta
