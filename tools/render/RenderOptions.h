// The tool's command line:
//   morvanta-render [options] INPUT OUTPUT
//   morvanta-render [options] --output-dir DIR INPUT...
//   morvanta-render [options] --list
// and, with --save-preset, no files at all.
#pragma once

#include "EffectTarget.h"
#include "ParameterSetting.h"

#include "vst2/Transport.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace morvanta {

struct RenderOptions {
    std::vector<std::string> inputs;
    std::string output;    // one INPUT to one OUTPUT
    std::string outputDir; // every input into this directory
    std::string format;    // with outputDir: the extension to write, empty for the input's own
    std::vector<std::string> plugins; // the chain in order; empty: the Morvanta.so beside the tool
    std::vector<ParameterSetting> settings;
    std::vector<EffectTarget> presets;     // rest: a preset file to load
    std::vector<EffectTarget> savePresets; // rest: the .fxp file to write
    int blockSize = 512;
    int jobs = 0; // 0: one per core
    vst2::Transport transport;
    double tailSeconds = 0.0;
    bool latencyCompensation = true;
    bool list = false;
    bool quiet = false;

    static constexpr int kLargestBlock = 65536;
    static constexpr double kSlowestTempo = 1.0;
    static constexpr double kFastestTempo = 999.0;
    static constexpr double kLongestTail = 3600.0;
    static constexpr int kMostJobs = 256;

    bool renders() const { return !inputs.empty(); }
    // The effects of the chain, counting the default one.
    std::size_t chainSize() const { return plugins.empty() ? 1 : plugins.size(); }

    // Nothing when --help or --version was answered on out. Throws
    // UsageError for a command line that is wrong.
    static std::optional<RenderOptions> parse(int argc, const char* const* argv, std::ostream& out);
};

} // namespace morvanta
