/*
 * Moves state between Preset structures and an effect. Loading goes in two passes: IDs, chunk
 * support, program counts and values are all compared first, and chunks, values and names are sent
 * only when nothing was refused, so a bad preset never leaves an effect half changed. Saving runs
 * the other way, taking the current program as a PresetProgram and writing it together with the
 * identity from the effect's record.
 */
#include "EffectPresets.h"

#include "EffectInstance.h"
#include "PresetFiles.h"
#include "RenderError.h"
#include "presets/PresetWriter.h"

#include <cmath>
#include <cstdio>

namespace morvanta {

namespace {

// Takes the bytes from the highest down, so 0x41624364 gives 'AbCd' (0x41624364). A byte outside
// printable ASCII becomes '?', and the hex number still tells such IDs apart.
std::string idText(VstInt32 id)
{
    const auto bits = static_cast<std::uint32_t>(id);
    std::string code;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((bits >> shift) & 0xFF);
        code += c >= 0x20 && c < 0x7F ? c : '?';
    }
    char number[16];
    std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(bits));
    return "'" + code + "' (" + number + ")";
}

std::string counted(std::size_t count, const std::string& noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Changes nothing in the effect; where is the start of the message, with the path and, for a bank,
// the program's position.
void checkProgram(const EffectInstance& effect, const PresetProgram& program, const std::string& where)
{
    if (program.chunk) {
        if (!effect.storesChunks())
            throw RenderError(where + "it holds a chunk of state, but the effect takes parameter values");
        return;
    }
    // A negative count from the effect would become a huge size_t in the cast and let everything
    // through, so it counts as 0. Fewer values than the effect has parameters are accepted, and
    // the parameters beyond them are not set.
    if (program.values.size() > static_cast<std::size_t>(std::max(effect.numParameters(), 0)))
        throw RenderError(where + counted(program.values.size(), "parameter value") + ", but the effect has " +
                          counted(static_cast<std::size_t>(std::max(effect.numParameters(), 0)), "parameter"));
    for (std::size_t index = 0; index < program.values.size(); ++index) {
        const float value = program.values[index];
        // Negated rather than written as two out-of-range tests, so that NaN, which fails both
        // comparisons, is refused as well.
        if (!(value >= 0.0f && value <= 1.0f)) {
            char text[64];
            std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
            throw RenderError(where + "parameter " + std::to_string(index) + " is " + text + ", not from 0 to 1");
        }
    }
}

// Writes into whichever program is current, so a caller filling a bank must select the program
// first. The first argument of setChunk is false for one program and true for a whole bank.
void loadProgram(EffectInstance& effect, const PresetProgram& program)
{
    if (program.chunk) {
        effect.setChunk(false, *program.chunk);
        return;
    }
    for (std::size_t index = 0; index < program.values.size(); ++index)
        effect.setParameter(static_cast<int>(index), program.values[index]);
    // A chunk carries the name with the rest of the state.
    effect.setProgramName(program.name);
}

} // namespace

void loadPreset(EffectInstance& effect, const Preset& preset, const std::string& path)
{
    const std::string prefix = path + ": ";
    const VstInt32 id = effect.record().uniqueID;
    if (preset.effectId != id)
        throw RenderError(prefix + "the preset is for the effect " + idText(preset.effectId) + ", but " +
                          effect.libraryPath() + " is " + idText(id));
    if (preset.bankChunk && !effect.storesChunks())
        throw RenderError(prefix + "the bank is a chunk of state, but the effect takes parameter values");
    const auto programs = static_cast<std::size_t>(std::max(effect.numPrograms(), 0));
    if (preset.bank && preset.programs.size() > programs)
        throw RenderError(prefix + "the bank holds " + counted(preset.programs.size(), "program") +
                          ", but the effect has " + counted(programs, "program"));
    // Every program is checked before the first is sent; checking inside the loading loop would
    // leave earlier programs replaced when a later one fails.
    for (std::size_t index = 0; index < preset.programs.size(); ++index)
        checkProgram(effect, preset.programs[index],
                     preset.bank ? prefix + "program " + std::to_string(index) + ": " : prefix);

    if (!preset.bank) {
        // A preset that is not a bank must hold at least one program, since front() needs an
        // element.
        loadProgram(effect, preset.programs.front());
        return;
    }
    if (preset.bankChunk) {
        effect.setChunk(true, *preset.bankChunk);
        return;
    }
    for (std::size_t index = 0; index < preset.programs.size(); ++index) {
        effect.setProgram(static_cast<int>(index));
        loadProgram(effect, preset.programs[index]);
    }
    // The loop leaves the last program selected, so the bank's own choice has to come after it. An
    // empty bank leaves the selection alone.
    if (!preset.programs.empty())
        effect.setProgram(preset.currentProgram);
}

PresetProgram currentProgram(const EffectInstance& effect)
{
    PresetProgram program;
    // A name of up to 28 characters is kept whole and a longer one is cut there.
    program.name = effect.programName().substr(0, 28);
    if (effect.storesChunks()) {
        program.chunk = effect.chunk(false);
        return program;
    }
    for (int index = 0; index < effect.numParameters(); ++index)
        program.values.push_back(effect.parameter(index));
    return program;
}

void savePreset(const EffectInstance& effect, const std::string& path)
{
    const AEffect& record = effect.record();
    // The unique ID stored here is what loadPreset compares when the file is loaded again.
    writePresetFile(path, programFile(currentProgram(effect), record.uniqueID, record.version, record.numParams));
}

} // namespace morvanta
