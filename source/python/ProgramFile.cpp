/*
 * Turns the bytes of a preset file into a name and values ready for the effect. The general preset
 * parser runs first, and its result is checked step by step so that each kind of wrong file gets
 * its own message. The strict state reader then has the last word. Reading from disk only adds the
 * path to these messages.
 */
#include "ProgramFile.h"

#include "presets/PresetReader.h"
#include "presets/ProgramState.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace morvanta {

ProgramFile parseProgramFile(const std::vector<std::uint8_t>& bytes)
{
    Preset preset;
    try {
        preset = parsePreset(bytes.data(), bytes.size());
    } catch (const PresetError& error) {
        throw std::invalid_argument(std::string("not a preset file: ") + error.what());
    }
    if (preset.bank)
        throw std::invalid_argument("a bank (.fxb); Morvanta loads a program file (.fxp)");
    if (preset.effectId != kEffectId)
        throw std::invalid_argument("a preset for another effect (ID " + fourCharText(preset.effectId) +
                                    "; Morvanta's is 'MRVN')");
    if (preset.effectVersion < 0 || preset.effectVersion > kEffectVersion)
        throw std::invalid_argument("a preset of effect version " + std::to_string(preset.effectVersion) +
                                    "; this Morvanta reads versions up to " + std::to_string(kEffectVersion));
    const PresetProgram& program = preset.programs.front();
    if (program.chunk)
        throw std::invalid_argument("a preset holding a chunk; Morvanta's hold parameter values");
    // Must come before the loops below, which index values up to kNumParameters.
    if (program.values.size() != kNumParameters)
        throw std::invalid_argument("a preset of " + std::to_string(program.values.size()) +
                                    " parameters; Morvanta has " + std::to_string(kNumParameters));
    for (int i = 0; i < kNumParameters; ++i)
        if (!std::isfinite(program.values[static_cast<std::size_t>(i)]))
            throw std::invalid_argument(std::string("the value of ") + kParameters[i].name + " is not a finite number");
    // Refuses what the checks above let through, such as a size other than kProgramStateSize.
    const ProgramReading reading = readProgramState(bytes.data(), bytes.size());
    if (!reading.program)
        throw std::invalid_argument("not a program file of Morvanta (" + std::to_string(bytes.size()) +
                                    " bytes; it takes " + std::to_string(kProgramStateSize) + ")");

    ProgramFile file;
    // Both names are arrays of ProgramRecord::kNameSize, so the whole array is copied, whatever
    // the length of the text.
    std::copy(std::begin(reading.program->name), std::end(reading.program->name), file.name);
    for (int i = 0; i < kNumParameters; ++i) {
        const float value = program.values[static_cast<std::size_t>(i)];
        // A value of 1.7 becomes 1 and -0.2 becomes 0. NaN would pass both comparisons unchanged,
        // which is why it is refused earlier.
        file.values[i] = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    }
    return file;
}

ProgramFile readProgramFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw std::system_error(errno, std::generic_category(), "cannot read " + path.string());
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad())
        throw std::system_error(errno, std::generic_category(), "cannot read " + path.string());
    try {
        return parseProgramFile(bytes);
    } catch (const std::invalid_argument& error) {
        // Throws the same type again with the path in front, so callers handle both functions
        // alike.
        throw std::invalid_argument(path.string() + ": " + error.what());
    }
}

} // namespace morvanta
