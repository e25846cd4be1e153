/*
 * Turns the engine's program into the bytes of a single-program preset and back. Reading has two
 * stages: the bytes are first checked and made into a Program without touching an engine, and only
 * a complete one is then applied, so a refused state changes nothing. The parser's exceptions
 * become reasons here, which lets the reading be noexcept.
 */
#include "ProgramState.h"

#include "PresetReader.h"
#include "PresetWriter.h"
#include "dsp/NormalizedValue.h"

#include <cmath>
#include <new>

namespace morvanta {

Program Program::of(const StereoEngine& engine) noexcept
{
    Program program;
    for (int i = 0; i < kNumParameters; ++i)
        program.values[i] = engine.parameter(i);
    engine.program().copyName(program.name);
    return program;
}

std::vector<std::uint8_t> programStateBytes(const Program& program)
{
    PresetProgram preset;
    preset.name = program.name;
    preset.values.assign(program.values, program.values + kNumParameters);
    // The last argument counts only for a chunk; here the count written is that of the values.
    return programFile(preset, kEffectId, kEffectVersion, kNumParameters);
}

ProgramReading readProgramState(const std::uint8_t* data, std::size_t size) noexcept
{
    if (!data)
        return {{}, "no bytes"};
    // Has to come before the header's size bytes are indexed directly below.
    if (size != kProgramStateSize)
        return {{}, "not the size of a program file"};
    // The size the header gives is that of everything after it.
    const std::uint32_t byteSize = (std::uint32_t{data[4]} << 24) | (std::uint32_t{data[5]} << 16) |
                                   (std::uint32_t{data[6]} << 8) | std::uint32_t{data[7]};
    // parsePreset only asks that at least this many bytes follow, so a smaller size would get past
    // it.
    if (byteSize != kProgramStateSize - 8)
        return {{}, "a header size that is not the file's"};
    try {
        const Preset preset = parsePreset(data, size);
        if (preset.bank || preset.programs.size() != 1)
            return {{}, "not a single program"};
        if (preset.effectId != kEffectId)
            return {{}, "another effect's ID"};
        // States of earlier effect versions are taken, those of later ones refused.
        if (preset.effectVersion < 0 || preset.effectVersion > kEffectVersion)
            return {{}, "an effect version this one does not read"};
        const PresetProgram& stored = preset.programs.front();
        if (stored.chunk || stored.values.size() != kNumParameters)
            return {{}, "not the effect's six values"};
        Program program;
        for (int i = 0; i < kNumParameters; ++i) {
            const float value = stored.values[static_cast<std::size_t>(i)];
            // The parser passes on whatever bits it finds, so one NaN or infinity refuses the
            // whole state here.
            if (!std::isfinite(value))
                return {{}, "a value that is not finite"};
            program.values[i] = rawInRange(value);
        }
        // A name of at most 23 characters, as the record keeps it.
        std::size_t n = 0;
        // Testing n + 1 keeps a place for the terminator, which an empty name gets at index 0.
        for (; n + 1 < ProgramRecord::kNameSize && n < stored.name.size() && stored.name[n] != '\0'; ++n)
            program.name[n] = stored.name[n];
        program.name[n] = '\0';
        return {program, nullptr};
    } catch (const PresetError&) {
        return {{}, "not a program file"};
    } catch (const std::bad_alloc&) {
        return {{}, "no memory"};
    }
}

std::vector<std::uint8_t> saveProgramState(const StereoEngine& engine)
{
    return programStateBytes(Program::of(engine));
}

bool loadProgramState(StereoEngine& engine, const std::uint8_t* data, std::size_t size) noexcept
{
    const ProgramReading reading = readProgramState(data, size);
    if (!reading.program)
        return false;
    engine.program().setName(reading.program->name);
    for (int i = 0; i < kNumParameters; ++i)
        engine.setParameter(i, reading.program->values[i]);
    return true;
}

} // namespace morvanta
