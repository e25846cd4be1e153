// Two runners timed in alternating runs, as the format benches set a plug-in
// format against the VST 2.x library: each side's nanoseconds per frame and
// the ratio of adjacent runs, each as a median with its interquartile range.
#pragma once

#include "Summary.h"

#include <functional>

namespace morvanta {

struct PairedTiming {
    Summary first;  // ns per frame
    Summary second; // ns per frame
    Summary ratio;  // first over second
};

// One side of a pair: an instance and what it is fed, run for frames frames.
using Runner = std::function<void(long frames)>;

// runs runs of each, of about secondsPerRun of the first and whole blocks of
// block frames; who goes first alternates.
PairedTiming measurePair(const Runner& first, const Runner& second, int block, int runs, double secondsPerRun);

// A table row: path, what is compared, and both sides with the ratio.
void printPairRow(const char* path, const char* what, const char* firstName, const char* secondName,
                  const PairedTiming& t);

} // namespace morvanta
