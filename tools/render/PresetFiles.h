// Preset files on disk: read whole and parsed, or written through a
// temporary file.
#pragma once

#include "presets/Preset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace morvanta {

// Throws RenderError, naming the file, when it cannot be read or parsed.
Preset readPresetFile(const std::string& path);

// Writes the bytes to path through a temporary file renamed into place, so
// that a failure leaves no partial file. Throws RenderError.
void writePresetFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace morvanta
