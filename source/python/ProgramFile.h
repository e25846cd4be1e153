// Morvanta's program files (.fxp) as the Python module reads and writes
// them: the bytes every plug-in format saves (presets/ProgramState), each
// refusal saying what is wrong with the file.
#pragma once

#include "dsp/Parameters.h"
#include "dsp/ProgramRecord.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace morvanta {

struct ProgramFile {
    char name[ProgramRecord::kNameSize] = {};
    // Raw values from 0 to 1: a value outside counts as the nearer end.
    std::array<float, kNumParameters> values{};
};

// Throws std::invalid_argument for bytes that are not a program file of
// Morvanta, or that hold a value that is not finite.
ProgramFile parseProgramFile(const std::vector<std::uint8_t>& bytes);

// Throws std::system_error (the file's name and why) when it cannot be read,
// and what parseProgramFile throws, the message starting with the path.
ProgramFile readProgramFile(const std::filesystem::path& path);

} // namespace morvanta
