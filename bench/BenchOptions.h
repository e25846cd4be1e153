// The bench host's command line:
//
//     morvanta-bench-host [--quick] [--against OLD] [--peer PEER]... NEW
//
// NEW, OLD and PEER are VST 2.x effect libraries. OLD is another build of
// the same effect: its runs alternate with NEW's and every row gets the
// ratio new/old. Each PEER is any other effect, a column of its own.
// --quick makes fewer and shorter runs.
#pragma once

#include <string>
#include <vector>

namespace morvanta {

struct BenchOptions {
    std::string library;
    std::string against;
    std::vector<std::string> peers;
    bool quick = false;
    bool help = false;
};

// False, with a reason, when the command line is wrong.
bool parseOptions(int argc, char** argv, BenchOptions& options, std::string& error);

extern const char* const kUsage;

} // namespace morvanta
