// Whole reads and writes through a host's IBStream. Streams may move fewer
// bytes than asked and still answer kResultOk, so both go on until the
// stream has given or taken everything, or gives up.
#pragma once

#include "../Vst3Abi.h"

#include <cstddef>
#include <cstdint>

namespace morvanta::vst3 {

// Reads up to size bytes; how many arrived before the stream ended or failed.
inline std::size_t readUpTo(IBStream* stream, std::uint8_t* buffer, std::size_t size) noexcept
{
    std::size_t got = 0;
    while (got < size) {
        int32 n = 0;
        const auto want = static_cast<int32>(size - got);
        if (stream->read(buffer + got, want, &n) != kResultOk || n <= 0 || n > want)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// Writes all size bytes; false when the stream takes fewer. (The stream's
// write takes a pointer to writable bytes.)
inline bool writeAll(IBStream* stream, std::uint8_t* bytes, std::size_t size) noexcept
{
    std::size_t done = 0;
    while (done < size) {
        int32 n = 0;
        const auto want = static_cast<int32>(size - done);
        if (stream->write(bytes + done, want, &n) != kResultOk || n <= 0 || n > want)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace morvanta::vst3
