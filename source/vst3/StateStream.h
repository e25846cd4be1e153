// The engine's state through a host's IBStream. Streams may move fewer bytes
// than asked and still answer kResultOk, so both directions go on until the
// stream has taken or given everything, or gives up.
#pragma once

#include "Vst3Abi.h"
#include "presets/ProgramState.h"

#include <cstdint>
#include <vector>

class StateStream {
public:
    // Writes all of bytes at the stream's position; false when the stream
    // takes fewer. (The stream's write takes a pointer to writable bytes.)
    static bool write(vst3::IBStream* stream, std::vector<std::uint8_t>& bytes) noexcept;

    // Reads one state from the stream's position, framed by its own header:
    // the 8 header bytes, then the number of bytes the header gives, which
    // must be what a state of this effect holds. False for a header that
    // says another size, for a stream that ends early, and for one that has
    // another byte after the state (a state that is too long). Only the
    // bytes read are checked for a header; loadProgramState checks the rest.
    static bool read(vst3::IBStream* stream, std::uint8_t (&bytes)[kProgramStateSize]) noexcept;
};
