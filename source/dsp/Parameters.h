// The effect's six parameters: one table that the audio path, the display
// texts and the host layer all read.
#pragma once

#include <array>

enum ParameterIndex : int {
    kDrive = 0,
    kLfoRate,
    kLfoDepth,
    kLfoOffset,
    kGain,
    kOversample,
    kNumParameters
};

struct ParameterInfo {
    const char* name;
    const char* label;
    float defaultValue;
};

inline constexpr std::array<ParameterInfo, kNumParameters> kParameters{{
    {"Drive", "dB", 0.3f},
    {"LFORate", "Hz", 0.1f},
    {"LFODepth", "-", 0.1f},
    {"LFOOffset", "-", 0.1f},
    {"Gain", "dB", 0.7f},
    {"Oversample", "", 0.25f},
}};

// Off exactly when the raw value is below one half; a NaN counts as on.
inline bool oversamplingOn(float raw) { return !(raw < 0.5f); }
