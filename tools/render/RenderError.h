// The failures the tool reports: one line on stderr and a non-zero exit.
#pragma once

#include <stdexcept>

namespace morvanta {

// The command line itself is wrong; exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The command line is fine but the work failed; exit status 1.
struct RenderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A signal asked the render to stop; the tool ends by that signal.
struct Interrupted : std::runtime_error {
    explicit Interrupted(int signal) : std::runtime_error("interrupted"), signal(signal) {}
    int signal;
    const char* left = "nothing written"; // what the stopped render leaves
};

} // namespace morvanta
