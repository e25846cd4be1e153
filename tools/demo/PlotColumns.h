// Excerpts of audio files as text columns for gnuplot: the time in
// milliseconds, then the chosen channel of each file, one line per frame.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace morvanta {

// Throws std::runtime_error when a file cannot be read or the files have
// different sample rates.
void printColumns(const std::vector<std::string>& files, double from, double seconds, int channel,
                  std::ostream& out);

} // namespace morvanta
