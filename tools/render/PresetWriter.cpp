/*
 * Turns a program into the bytes of a preset file and puts such bytes on disk. programFile builds
 * the image in memory, appending 32-bit fields one by one, and patches the size once the length is
 * known; writePresetFile copies a finished buffer into a TemporaryFile and commits it.
 */
#include "PresetWriter.h"

#include "RenderError.h"
#include "TemporaryFile.h"

#include <bit>
#include <unistd.h>

namespace {

void append(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // Most significant byte first, whatever the machine's own order: 0x01020304 goes out as 01 02
    // 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void append(std::vector<std::uint8_t>& out, VstInt32 value) { append(out, static_cast<std::uint32_t>(value)); }

} // namespace

std::vector<std::uint8_t> programFile(const PresetProgram& program, VstInt32 effectId, VstInt32 effectVersion,
                                      VstInt32 numParameters)
{
    std::vector<std::uint8_t> out;
    append(out, fourCharCode('C', 'c', 'n', 'K'));
    append(out, std::uint32_t{0}); // the byte size, filled in below
    append(out, program.chunk ? fourCharCode('F', 'P', 'C', 'h') : fourCharCode('F', 'x', 'C', 'k'));
    append(out, VstInt32{1});
    append(out, effectId);
    append(out, effectVersion);
    append(out, program.chunk ? numParameters : static_cast<VstInt32>(program.values.size()));
    // Zero-filled first, since copy stops at 28 characters and adds no terminator.
    std::uint8_t name[28] = {};
    program.name.copy(reinterpret_cast<char*>(name), sizeof name);
    out.insert(out.end(), name, name + sizeof name);
    if (program.chunk) {
        append(out, static_cast<std::uint32_t>(program.chunk->size()));
        out.insert(out.end(), program.chunk->begin(), program.chunk->end());
    } else {
        for (float value : program.values)
            append(out, std::bit_cast<std::uint32_t>(value));
    }
    // The first 8 bytes are not counted: three values make 56 + 12 = 68 bytes, so 60 is stored.
    const auto byteSize = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<std::uint8_t>(byteSize >> (24 - 8 * i));
    return out;
}

void writePresetFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    TemporaryFile file(path);
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may accept fewer bytes than asked; the next round resumes after them.
        const ssize_t done = ::write(file.descriptor(), bytes.data() + written, bytes.size() - written);
        if (done < 0)
            file.fail();
        written += static_cast<std::size_t>(done);
    }
    file.commit();
}
