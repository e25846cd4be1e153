// The contents of a VST 2.x preset file: a program (.fxp) or a bank of
// programs (.fxb), each as parameter values or as an opaque chunk of the
// effect's own state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvanta {

struct PresetProgram {
    std::string name; // at most 28 bytes
    // Raw parameter values, or the effect's chunk instead.
    std::vector<float> values;
    std::optional<std::vector<std::uint8_t>> chunk;

    bool operator==(const PresetProgram&) const = default;
};

struct Preset {
    bool bank = false;
    std::int32_t formatVersion = 1;
    std::int32_t effectId = 0;
    std::int32_t effectVersion = 0;
    // A program file: one program. A bank: every program, or none and a
    // bank chunk instead.
    std::vector<PresetProgram> programs;
    std::optional<std::vector<std::uint8_t>> bankChunk;
    std::int32_t currentProgram = 0; // banks of version 2

    bool operator==(const Preset&) const = default;
};

} // namespace morvanta
