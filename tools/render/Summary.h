// The line a finished render prints on stdout: the output, its duration,
// the levels of input and output, the tail and latency, and the speed.
#pragma once

#include <string>

namespace morvanta {

struct RenderResult;

// elapsed: wall-clock seconds the render took.
std::string summaryLine(const std::string& output, const RenderResult& result, int sampleRate, bool compensated,
                        double elapsed);

} // namespace morvanta
