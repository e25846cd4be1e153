// The bundle's factory presets, as raw values: the defaults, and the demo's
// hot setting (scripts/demo): more drive, a deeper LFO, oversampling on and
// the output gain a little down.
#pragma once

#include "dsp/Parameters.h"

#include <array>

namespace morvanta {

struct FactoryPreset {
    const char* id; // the end of the preset's URI
    const char* label;
    std::array<float, kNumParameters> raw;
};

constexpr std::array<float, kNumParameters> defaultRawValues()
{
    std::array<float, kNumParameters> raw{};
    for (int i = 0; i < kNumParameters; ++i)
        raw[i] = kParameters[i].defaultValue;
    return raw;
}

constexpr std::array<float, kNumParameters> hotRawValues()
{
    std::array<float, kNumParameters> raw = defaultRawValues();
    raw[kDrive] = 0.6f;
    raw[kLfoDepth] = 0.6f;
    raw[kOversample] = 1.0f;
    raw[kGain] = 0.6f;
    return raw;
}

inline constexpr std::array<FactoryPreset, 2> kFactoryPresets{{
    {"default", "Default", defaultRawValues()},
    {"hot", "Hot", hotRawValues()},
}};

} // namespace morvanta
