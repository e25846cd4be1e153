/*
 * In-memory streams for a plug-in's state: each C callback finds its object through the record's
 * ctx, which points at the object itself, so the objects must stay where they were built.
 */
#include "ClapStreams.h"

#include <algorithm>
#include <cstring>

namespace morvanta {

ByteSink::ByteSink(std::size_t perCall, std::size_t failAfter)
    : record{this, write}, perCall(perCall), failAfter(failAfter)
{
}

std::int64_t CLAP_CALL ByteSink::write(const clap::OutputStream* stream, const void* buffer, std::uint64_t size)
{
    auto* self = static_cast<ByteSink*>(stream->ctx);
    ++self->count;
    if (self->written.size() >= self->failAfter || !buffer)
        return -1;
    // With perCall 4 and failAfter 10, writes of 8 bytes take 4, 4 and 2, and the next answers -1.
    const std::size_t n = static_cast<std::size_t>(
        std::min<std::uint64_t>({size, self->perCall, self->failAfter - self->written.size()}));
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    self->written.insert(self->written.end(), bytes, bytes + n);
    return static_cast<std::int64_t>(n);
}

ByteSource::ByteSource(std::vector<std::uint8_t> bytes, std::size_t perCall, std::size_t failAt)
    : record{this, read}, data(std::move(bytes)), perCall(perCall), failAt(failAt)
{
}

std::int64_t CLAP_CALL ByteSource::read(const clap::InputStream* stream, void* buffer, std::uint64_t size)
{
    auto* self = static_cast<ByteSource*>(stream->ctx);
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>({size, self->perCall, self->data.size() - self->at}));
    // Unlike the sink, a read across the limit gives no part: with perCall 4, failAt 10 and 20
    // bytes of data, the third read fails and the position stays 8.
    if (self->at >= self->failAt || self->at + n > self->failAt)
        return -1;
    if (!buffer && n > 0)
        return -1;
    if (n > 0)
        std::memcpy(buffer, self->data.data() + self->at, n);
    self->at += n;
    return static_cast<std::int64_t>(n);
}

} // namespace morvanta
