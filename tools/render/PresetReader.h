// Reads a .fxp or .fxb file: big-endian fields, every size checked against
// what the file holds, so that a truncated or corrupt file is an error and
// never a read out of bounds.
#pragma once

#include "Preset.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Throws RenderError saying what is wrong, without naming the file.
Preset parsePreset(const std::uint8_t* data, std::size_t size);

// Throws RenderError, naming the file, when it cannot be read or parsed.
Preset readPresetFile(const std::string& path);
