/*
 * Builds the record in one pass, each number with its most significant byte first, and fills in
 * the byte size once the length is known. Whether the program has a chunk decides the kind, the
 * count and the body, and these three choices must agree.
 */
#include "PresetWriter.h"

#include "vst2/AEffect.h"

#include <bit>

namespace morvanta {

namespace {

void append(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void append(std::vector<std::uint8_t>& out, std::int32_t value) { append(out, static_cast<std::uint32_t>(value)); }

} // namespace

std::vector<std::uint8_t> programFile(const PresetProgram& program, std::int32_t effectId, std::int32_t effectVersion,
                                      std::int32_t numParameters)
{
    std::vector<std::uint8_t> out;
    append(out, fourCharCode('C', 'c', 'n', 'K'));
    append(out, std::uint32_t{0}); // the byte size, filled in below
    append(out, program.chunk ? fourCharCode('F', 'P', 'C', 'h') : fourCharCode('F', 'x', 'C', 'k'));
    append(out, std::int32_t{1});
    append(out, effectId);
    append(out, effectVersion);
    append(out, program.chunk ? numParameters : static_cast<std::int32_t>(program.values.size()));
    std::uint8_t name[28] = {};
    // Copies at most 28 bytes and adds no terminator; a shorter name leaves zeros behind it.
    program.name.copy(reinterpret_cast<char*>(name), sizeof name);
    out.insert(out.end(), name, name + sizeof name);
    if (program.chunk) {
        append(out, static_cast<std::uint32_t>(program.chunk->size()));
        out.insert(out.end(), program.chunk->begin(), program.chunk->end());
    } else {
        for (float value : program.values)
            append(out, std::bit_cast<std::uint32_t>(value));
    }
    // Leaves out the magic and the size field itself: six values make 80 bytes, so 72 goes into
    // bytes 4 to 7.
    const auto byteSize = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<std::uint8_t>(byteSize >> (24 - 8 * i));
    return out;
}

} // namespace morvanta
