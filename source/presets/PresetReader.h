// Reads a .fxp or .fxb file: big-endian fields, every size checked against
// what the file holds, so that a truncated or corrupt file is an error and
// never a read out of bounds.
#pragma once

#include "Preset.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace morvanta {

// What is wrong with bytes that are not a preset.
struct PresetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A four-character code as the messages show it: 'CcnK', or 0x0000002A
// when a byte is not printable.
std::string fourCharText(std::int32_t code);

// Throws PresetError saying what is wrong.
Preset parsePreset(const std::uint8_t* data, std::size_t size);

} // namespace morvanta
