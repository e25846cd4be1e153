/*
 * Reads and writes share one cursor and one running total, moved, which is held against failLimit.
 * Seeking changes the cursor alone, so bytes read twice count twice towards the limit.
 */
#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace morvanta {

MemoryStream::MemoryStream(std::vector<std::uint8_t> bytes) : HostObject(vst3::kIBStreamIid), data(std::move(bytes)) {}

vst3::tresult MemoryStream::read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead)
{
    if (numBytesRead)
        *numBytesRead = 0;
    if (!buffer || numBytes < 0)
        return vst3::kInvalidArgument;
    if (failLimit >= 0 && moved >= failLimit)
        return vst3::kResultFalse;
    // With 10 bytes held and the cursor at 8, a request for 4 gives 2; the two limits can only
    // lower that.
    vst3::int64 n = std::min<vst3::int64>(numBytes, static_cast<vst3::int64>(data.size()) - cursor);
    if (readLimit > 0)
        n = std::min<vst3::int64>(n, readLimit);
    if (failLimit >= 0)
        n = std::min(n, failLimit - moved);
    // A seek may have put the cursor past the end, which makes n negative; such a read gives 0
    // bytes and kResultOk.
    n = std::max<vst3::int64>(n, 0);
    if (n > 0)
        std::memcpy(buffer, data.data() + cursor, static_cast<std::size_t>(n));
    cursor += n;
    moved += n;
    if (numBytesRead)
        *numBytesRead = static_cast<vst3::int32>(n);
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten)
{
    if (numBytesWritten)
        *numBytesWritten = 0;
    if (!buffer || numBytes < 0)
        return vst3::kInvalidArgument;
    if (failLimit >= 0 && moved >= failLimit)
        return vst3::kResultFalse;
    vst3::int64 n = numBytes;
    // With a limit of 10 and 8 bytes moved, a write of 5 stores 2 and still answers kResultOk; the
    // next one fails.
    if (failLimit >= 0)
        n = std::min(n, failLimit - moved);
    const auto end = static_cast<std::size_t>(cursor + n);
    // Only grows: overwriting the middle keeps the tail, and a gap left by a seek past the end
    // fills with zeros.
    if (end > data.size())
        data.resize(end);
    std::memcpy(data.data() + cursor, buffer, static_cast<std::size_t>(n));
    cursor += n;
    moved += n;
    if (numBytesWritten)
        *numBytesWritten = static_cast<vst3::int32>(n);
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result)
{
    vst3::int64 base = 0;
    if (mode == vst3::kIBSeekCur)
        base = cursor;
    else if (mode == vst3::kIBSeekEnd)
        base = static_cast<vst3::int64>(data.size());
    else if (mode != vst3::kIBSeekSet)
        return vst3::kInvalidArgument;
    // A refused seek leaves both cursor and result as they were.
    if (base + pos < 0)
        return vst3::kResultFalse;
    cursor = base + pos;
    if (result)
        *result = cursor;
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::tell(vst3::int64* pos)
{
    if (!pos)
        return vst3::kInvalidArgument;
    *pos = cursor;
    return vst3::kResultOk;
}

} // namespace morvanta
