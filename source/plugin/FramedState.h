// One state read from a host's stream that may hold more than the state,
// framed by the state's own header: the 8 header bytes ('CcnK' and the size
// of the rest, most significant byte first), then the number of bytes the
// header gives, which must be what a state of this effect holds. A stream
// that may end early or run on is read this way, so that the reading stops
// at the state's end and tells a longer stream from a state.
#pragma once

#include "presets/ProgramState.h"

#include <cstddef>
#include <cstdint>

namespace morvanta {

inline constexpr std::size_t kStateHeaderSize = 8;

// readUpTo(buffer, size) reads up to size bytes and answers how many arrived
// before the stream ended or failed. False for a header that says another
// size, for a stream that ends early, and for one that has another byte
// after the state (a state that is too long). Only the bytes read are
// checked for a header; PluginCore::loadState checks the rest.
template <class ReadUpTo>
bool readFramedState(ReadUpTo readUpTo, std::uint8_t (&bytes)[kProgramStateSize]) noexcept
{
    if (readUpTo(bytes, kStateHeaderSize) != kStateHeaderSize)
        return false;
    const std::uint32_t rest = (std::uint32_t{bytes[4]} << 24) | (std::uint32_t{bytes[5]} << 16) |
                               (std::uint32_t{bytes[6]} << 8) | std::uint32_t{bytes[7]};
    if (rest != kProgramStateSize - kStateHeaderSize)
        return false;
    if (readUpTo(bytes + kStateHeaderSize, rest) != rest)
        return false;
    std::uint8_t beyond = 0;
    return readUpTo(&beyond, 1) == 0;
}

} // namespace morvanta
