// Helpers any CLAP plug-in needs around the records: fixed text arrays,
// streams that move fewer bytes a call than asked, the parameter value
// events of a list, a port's channel buffers.
#pragma once

#include "../ClapAbi.h"

#include <cstddef>
#include <cstdint>

namespace clap {

// Copies text and its terminator into a fixed array, cut to fit.
template <std::size_t N>
void copyText(char (&to)[N], const char* text) noexcept
{
    std::size_t i = 0;
    for (; i + 1 < N && text[i] != '\0'; ++i)
        to[i] = text[i];
    to[i] = '\0';
}

// Writes all size bytes; false if the stream fails or takes none.
inline bool writeAll(const OutputStream& stream, const std::uint8_t* data, std::size_t size) noexcept
{
    if (!stream.write)
        return false;
    std::size_t done = 0;
    while (done < size) {
        const std::uint64_t left = size - done;
        const std::int64_t written = stream.write(&stream, data + done, left);
        if (written <= 0 || static_cast<std::uint64_t>(written) > left)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Reads to the stream's end or until capacity bytes are there; false if the
// stream fails.
inline bool readUpTo(const InputStream& stream, std::uint8_t* data, std::size_t capacity,
                     std::size_t& size) noexcept
{
    if (!stream.read)
        return false;
    size = 0;
    while (size < capacity) {
        const std::uint64_t left = capacity - size;
        const std::int64_t read = stream.read(&stream, data + size, left);
        if (read < 0 || static_cast<std::uint64_t>(read) > left)
            return false;
        if (read == 0)
            break;
        size += static_cast<std::size_t>(read);
    }
    return true;
}

// A list's parameter value events in its order, read to its first event
// that is not there, so that a size the list only says decides nothing.
class ParamValueEvents {
public:
    explicit ParamValueEvents(const InputEvents* events) noexcept
        : events(events), size(events && events->size && events->get ? events->size(events) : 0)
    {
    }

    const EventParamValue* next() noexcept
    {
        while (index < size) {
            const EventHeader* header = events->get(events, index++);
            if (!header)
                break;
            if (header->space_id == kCoreEventSpace && header->type == kEventParamValue &&
                header->size >= sizeof(EventParamValue))
                return reinterpret_cast<const EventParamValue*>(header);
        }
        index = size;
        return nullptr;
    }

private:
    const InputEvents* events;
    std::uint32_t size;
    std::uint32_t index = 0;
};

// Channel c of the first port of a list, 32- or 64-bit; both stay null when
// the port or the channel is not there.
template <class Float, class Double>
void channelOf(const AudioBuffer* ports, std::uint32_t count, std::uint32_t c, Float*& data32,
               Double*& data64) noexcept
{
    if (!ports || count == 0 || c >= ports->channel_count)
        return;
    if (ports->data32)
        data32 = ports->data32[c];
    else if (ports->data64)
        data64 = ports->data64[c];
}

} // namespace clap
