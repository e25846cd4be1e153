// The effect's program file, the state every format saves and loads (the
// bytes a VST 2.x host writes): the worked example "Hot" byte for byte, and
// the file of any six raw values.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

// The raw values of a fresh effect, in parameter order.
inline constexpr float kDefaultRaws[6] = {0.3f, 0.1f, 0.1f, 0.1f, 0.7f, 0.25f};

// The raw values of the program "Hot".
inline constexpr float kHotRaws[6] = {0.62f, 0.2f, 0.5f, 0.1f, 0.7f, 1.0f};

// The program file a VST 2.x host writes for Morvanta at kHotRaws, with the
// name "Hot": every byte.
inline const std::vector<std::uint8_t> kHotFile = {
    'C', 'c', 'n', 'K', 0, 0, 0, 72, 'F', 'x', 'C', 'k', 0, 0, 0, 1,  'M', 'R', 'V', 'N',
    0,   0,   0,   1,   0, 0, 0, 6,  'H', 'o', 't', 0,   0, 0, 0, 0,  0,   0,   0,   0,
    0,   0,   0,   0,   0, 0, 0, 0,  0,   0,   0,   0,   0, 0, 0, 0,  0x3F, 0x1E, 0xB8, 0x52, // 0.62
    0x3E, 0x4C, 0xCC, 0xCD, 0x3F, 0x00, 0x00, 0x00, 0x3D, 0xCC, 0xCC, 0xCD, 0x3F, 0x33, 0x33, 0x33, // 0.2 0.5 0.1 0.7
    0x3F, 0x80, 0x00, 0x00,                                                                     // 1
};

// The 80-byte program file of these raw values, with a name of at most 27
// bytes (none by default).
inline std::vector<std::uint8_t> programFile(const float (&values)[6], const char* name = "")
{
    const char header[] = "CcnK\0\0\0\x48" "FxCk\0\0\0\x01" "MRVN\0\0\0\x01" "\0\0\0\x06";
    std::vector<std::uint8_t> bytes(80, 0);
    std::memcpy(bytes.data(), header, 28);
    std::memcpy(bytes.data() + 28, name, std::min<std::size_t>(std::strlen(name), 27));
    for (int i = 0; i < 6; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[static_cast<std::size_t>(56 + 4 * i + b)] =
                static_cast<std::uint8_t>(std::bit_cast<std::uint32_t>(values[i]) >> (24 - 8 * b));
    return bytes;
}
