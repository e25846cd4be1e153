// Parameters by name, as Python code gives them: the keyword names
// (drive, lfo_rate, ...) or the names the plug-in shows (Drive, LFORate,
// ...), in any case.
#pragma once

#include "dsp/Parameters.h"

#include <array>
#include <string>

namespace morvanta {

inline constexpr std::array<const char*, kNumParameters> kKeywordNames{
    "drive", "lfo_rate", "lfo_depth", "lfo_offset", "gain", "oversample"};

// The parameter's index. Throws std::invalid_argument naming the parameters
// there are.
int parameterIndex(const std::string& name);

// The raw value a Python number gives, as morvanta-render --set takes it:
// a finite number from 0 to 1, rounded to float. Throws
// std::invalid_argument saying what is wrong.
float checkedRawValue(int index, double value);

} // namespace morvanta
