// The contents of a VST 2.x preset file: a program (.fxp) or a bank of
// programs (.fxb), each as parameter values or as an opaque chunk of the
// effect's own state.
#pragma once

#include "host/AEffect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PresetProgram {
    std::string name; // at most 28 bytes
    // Raw parameter values, or the effect's chunk instead.
    std::vector<float> values;
    std::optional<std::vector<std::uint8_t>> chunk;

    bool operator==(const PresetProgram&) const = default;
};

struct Preset {
    bool bank = false;
    VstInt32 formatVersion = 1;
    VstInt32 effectId = 0;
    VstInt32 effectVersion = 0;
    // A program file: one program. A bank: every program, or none and a
    // bank chunk instead.
    std::vector<PresetProgram> programs;
    std::optional<std::vector<std::uint8_t>> bankChunk;
    VstInt32 currentProgram = 0; // banks of version 2

    bool operator==(const Preset&) const = default;
};
