// One audio file through a Morvanta instance of its own, as morvanta-render
// renders it with Morvanta: the input's rate, blocks of the given size, a
// mono input into both inputs, the output written through a temporary file
// and renamed into place, and morvanta-render's summary line.
#pragma once

#include "ProgramFile.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvanta {

struct FileRenderSettings {
    int blockSize = 512;                          // as PythonEffect::checkBlockSize takes it
    std::optional<ProgramFile> program;           // loaded first
    std::vector<std::pair<int, float>> values;    // then these raw values, in order
};

// Returns the summary line. Throws RenderError when the file fails (nothing
// is left at its output, and a file there stays as it was) and UsageError
// for an output extension that names no format.
std::string renderAudioFile(const std::string& input, const std::string& output, const FileRenderSettings& settings);

} // namespace morvanta
