// Presets in and out of an effect: a program or bank file loaded as a host
// loads one, each part checked against the effect first, and the current
// program taken as the effect gives it.
#pragma once

#include "presets/Preset.h"

#include <string>

namespace morvanta {

class EffectInstance;

// Loads the preset read from path (named in messages). A program goes into
// the current program; a bank into programs 0 on, then its current program
// is chosen. Throws RenderError, before anything reaches the effect, when
// the preset is for another effect (unique ID), holds a chunk the effect
// cannot take, or more programs, parameters or values out of 0 to 1 than
// it can.
void loadPreset(EffectInstance& effect, const Preset& preset, const std::string& path);

// The current program: its chunk when the effect keeps its state in
// chunks, its parameter values otherwise, and its name.
PresetProgram currentProgram(const EffectInstance& effect);

// currentProgram as a .fxp file at path, through a temporary file.
void savePreset(const EffectInstance& effect, const std::string& path);

} // namespace morvanta
