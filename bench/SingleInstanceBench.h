// One instance on one thread: every path, signal and block length, each row
// with a fresh instance per library, the libraries' runs alternating.
#pragma once

#include "Columns.h"
#include "Summary.h"
#include "Workload.h"

#include <functional>
#include <optional>
#include <vector>

namespace morvanta {

struct RowResult {
    Path path = Path::direct;
    Signal signal = Signal::noise;
    int block = 0;
    // Frames between parameter changes, 0 for none.
    int changeEvery = 0;
    // Per column; empty where the column's effect has no such path.
    std::vector<std::optional<Summary>> nanosecondsPerFrame;
    std::vector<OutputKind> output;
    std::vector<double> settleSeconds;
    // Column 0 over column 1, when comparing.
    std::optional<Summary> ratio;
};

inline constexpr int kBlockLengths[] = {1, 16, 64, 512, 4096};
inline constexpr Signal kSignals[] = {Signal::noise, Signal::music, Signal::silenceAfterLoud, Signal::longSilence};
inline constexpr Path kPaths[] = {Path::direct, Path::oversampled};
// The timed-change rows: noise in 512-frame blocks, parameter 0 changed
// every so many frames; once a block is the reference, the same values
// without a split.
inline constexpr int kChangeBlock = 512;
inline constexpr int kChangeIntervals[] = {512, 64, 16};

// Measures one row.
RowResult measureRow(const Columns& columns, Path path, Signal signal, int block, const BenchMaterial& material,
                     const Settings& settings, int changeEvery = 0);

// The per-run ratios of column a's times over column b's, the runs taken in
// pairs as they alternated.
Summary pairedRatio(const std::vector<double>& a, const std::vector<double>& b);

} // namespace morvanta
