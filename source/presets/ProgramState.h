// The engine's state as every plug-in format saves and loads it: the bytes
// of a VST 2.x program file (.fxp) of the effect, as VST 2.x hosts write it
// for Morvanta ('CcnK', 'FxCk', format version 1, the effect's ID 'MRVN' and
// version, the six raw values, the program name). So a state saved in one
// format loads in another, and a preset a VST 2.x host saved loads in all.
#pragma once

#include "dsp/StereoEngine.h"
#include "plugin/Identity.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace morvanta {

inline constexpr std::size_t kProgramStateSize = 80;

// What a state holds: the six raw values and the name.
struct Program {
    float values[kNumParameters];
    char name[ProgramRecord::kNameSize];

    static Program of(const StereoEngine& engine) noexcept;
};

// A state's reading: the program, or why the bytes are refused.
struct ProgramReading {
    std::optional<Program> program;
    const char* refusal = nullptr;
};

// The state's bytes, kProgramStateSize of them.
std::vector<std::uint8_t> programStateBytes(const Program& program);

// The program of a program file of this effect. Refuses bytes that are not
// exactly such a file: another effect's ID, a newer version, a bank, a
// chunk, another parameter count, a size that is not the file's, or a value
// that is not finite (NaN or an infinity). A value outside [0, 1] is taken
// as the nearer end, as the formats with values from 0 to 1 take theirs:
// beyond the range the curves overflow, and the LFO's overflow would leave
// NaN in the filter states that no later state clears.
ProgramReading readProgramState(const std::uint8_t* data, std::size_t size) noexcept;

// The same over an engine's program.
std::vector<std::uint8_t> saveProgramState(const StereoEngine& engine);

// Takes the program of a state readProgramState takes, and answers true;
// otherwise false, with the engine unchanged.
bool loadProgramState(StereoEngine& engine, const std::uint8_t* data, std::size_t size) noexcept;

} // namespace morvanta
