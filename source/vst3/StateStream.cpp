/*
 * Moves state bytes through a host's stream in as many calls as the stream needs. Reading checks
 * the size in the header before the body is read into the fixed buffer, then probes for a surplus
 * byte.
 */
#include "StateStream.h"

namespace {

constexpr std::size_t kHeaderSize = 8; // 'CcnK' and the size of the rest

// Reads up to size bytes; how many arrived before the stream ended or failed.
std::size_t readUpTo(vst3::IBStream* stream, std::uint8_t* buffer, std::size_t size) noexcept
{
    std::size_t got = 0;
    while (got < size) {
        vst3::int32 n = 0;
        const auto want = static_cast<vst3::int32>(size - got);
        // A count of 0 with kResultOk would otherwise loop forever, and one above want would carry
        // got past size, where the unsigned subtraction wraps.
        if (stream->read(buffer + got, want, &n) != vst3::kResultOk || n <= 0 || n > want)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

} // namespace

bool StateStream::write(vst3::IBStream* stream, std::vector<std::uint8_t>& bytes) noexcept
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        vst3::int32 n = 0;
        const auto want = static_cast<vst3::int32>(bytes.size() - done);
        if (stream->write(bytes.data() + done, want, &n) != vst3::kResultOk || n <= 0 || n > want)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool StateStream::read(vst3::IBStream* stream, std::uint8_t (&bytes)[kProgramStateSize]) noexcept
{
    if (readUpTo(stream, bytes, kHeaderSize) != kHeaderSize)
        return false;
    // Most significant byte first: 00 00 01 00 gives 256. The casts to 32 bits keep the shift by
    // 24 out of signed arithmetic.
    const std::uint32_t rest = (std::uint32_t{bytes[4]} << 24) | (std::uint32_t{bytes[5]} << 16) |
                               (std::uint32_t{bytes[6]} << 8) | std::uint32_t{bytes[7]};
    if (rest != kProgramStateSize - kHeaderSize)
        return false;
    if (readUpTo(stream, bytes + kHeaderSize, rest) != rest)
        return false;
    std::uint8_t beyond = 0;
    return readUpTo(stream, &beyond, 1) == 0;
}
