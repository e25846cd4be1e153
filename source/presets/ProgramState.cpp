#include "ProgramState.h"

#include "PresetReader.h"
#include "PresetWriter.h"
#include "dsp/NormalizedValue.h"

#include <cmath>
#include <new>

std::vector<std::uint8_t> saveProgramState(const StereoEngine& engine)
{
    PresetProgram program;
    char name[ProgramRecord::kNameSize];
    engine.program().copyName(name);
    program.name = name;
    for (int i = 0; i < kNumParameters; ++i)
        program.values.push_back(engine.parameter(i));
    return programFile(program, kEffectId, kEffectVersion, kNumParameters);
}

bool loadProgramState(StereoEngine& engine, const std::uint8_t* data, std::size_t size) noexcept
{
    if (!data || size != kProgramStateSize)
        return false;
    // The size the header gives is that of everything after it.
    const std::uint32_t byteSize = (std::uint32_t{data[4]} << 24) | (std::uint32_t{data[5]} << 16) |
                                   (std::uint32_t{data[6]} << 8) | std::uint32_t{data[7]};
    if (byteSize != kProgramStateSize - 8)
        return false;
    try {
        const Preset preset = parsePreset(data, size);
        if (preset.bank || preset.programs.size() != 1 || preset.effectId != kEffectId ||
            preset.effectVersion < 0 || preset.effectVersion > kEffectVersion)
            return false;
        const PresetProgram& program = preset.programs.front();
        if (program.chunk || program.values.size() != kNumParameters)
            return false;
        for (float value : program.values)
            if (!std::isfinite(value))
                return false;
        engine.program().setName(program.name.c_str());
        for (int i = 0; i < kNumParameters; ++i)
            engine.setParameter(i, rawInRange(program.values[static_cast<std::size_t>(i)]));
        return true;
    } catch (const PresetError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
