// Writes a program as a version 1 .fxp file, the layout every host reads:
// parameter values ('FxCk') or the effect's chunk ('FPCh').
#pragma once

#include "Preset.h"

#include <cstdint>
#include <string>
#include <vector>

// numParameters: the count written before a chunk (a program of values
// counts its values).
std::vector<std::uint8_t> programFile(const PresetProgram& program, VstInt32 effectId, VstInt32 effectVersion,
                                      VstInt32 numParameters);

// Writes the bytes to path through a temporary file renamed into place, so
// that a failure leaves no partial file. Throws RenderError.
void writePresetFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
