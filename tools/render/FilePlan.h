// Which file each input is rendered to, checked before anything is
// rendered: INPUT OUTPUT as given, or with --output-dir each input's name
// in that directory, with the --format extension or its own.
#pragma once

#include <string>
#include <vector>

namespace morvanta {

struct RenderOptions;

struct FileJob {
    std::string input;
    std::string output;
};

// Throws UsageError for an output format the tool does not write, an
// output that is an input, or two inputs that would be written to one
// file; RenderError when the output directory is missing.
std::vector<FileJob> planFiles(const RenderOptions& options);

} // namespace morvanta
