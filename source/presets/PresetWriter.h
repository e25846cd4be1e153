// Writes a program as a version 1 .fxp file, the layout every host reads:
// parameter values ('FxCk') or the effect's chunk ('FPCh').
#pragma once

#include "Preset.h"

#include <cstdint>
#include <vector>

namespace morvanta {

// numParameters: the count written before a chunk (a program of values
// counts its values).
std::vector<std::uint8_t> programFile(const PresetProgram& program, std::int32_t effectId,
                                      std::int32_t effectVersion, std::int32_t numParameters);

} // namespace morvanta
