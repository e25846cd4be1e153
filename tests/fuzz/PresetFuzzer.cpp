// libFuzzer target for the preset reader: any bytes either parse or are
// refused with a PresetError, never read out of bounds; and every program
// that parses, written back as a program file, reads back the same.
#include "presets/PresetReader.h"
#include "presets/PresetWriter.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// Equal bit for bit: a NaN value must come back as the same NaN.
bool same(const PresetProgram& a, const PresetProgram& b)
{
    if (a.name != b.name || a.chunk != b.chunk || a.values.size() != b.values.size())
        return false;
    for (std::size_t i = 0; i < a.values.size(); ++i)
        if (std::bit_cast<std::uint32_t>(a.values[i]) != std::bit_cast<std::uint32_t>(b.values[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Preset preset;
    try {
        preset = parsePreset(data, size);
    } catch (const PresetError&) {
        return 0;
    }
    if (!preset.bank && (preset.programs.size() != 1 || preset.bankChunk))
        fail("a program file holds other than one program");
    if (preset.bankChunk && !preset.programs.empty())
        fail("a bank holds both a chunk and programs");
    for (const PresetProgram& program : preset.programs) {
        const std::vector<std::uint8_t> file = programFile(program, preset.effectId, preset.effectVersion, 7);
        Preset again;
        try {
            again = parsePreset(file.data(), file.size());
        } catch (const PresetError&) {
            fail("a program written back does not parse");
        }
        if (again.bank || again.programs.size() != 1 || !same(again.programs.front(), program) ||
            again.effectId != preset.effectId || again.effectVersion != preset.effectVersion)
            fail("a program written back reads back otherwise");
    }
    return 0;
}
