// The tool's command line: morvanta-render [options] INPUT OUTPUT, or
// morvanta-render --list.
#pragma once

#include "ParameterSetting.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct RenderOptions {
    std::string input;
    std::string output;
    std::string plugin; // empty: the Morvanta.so beside the tool
    std::vector<ParameterSetting> settings;
    int blockSize = 512;
    bool list = false;
    bool quiet = false;

    static constexpr int kLargestBlock = 65536;

    // Nothing when --help or --version was answered on out. Throws
    // UsageError for a command line that is wrong.
    static std::optional<RenderOptions> parse(int argc, const char* const* argv, std::ostream& out);
};
