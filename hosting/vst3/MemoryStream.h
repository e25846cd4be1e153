// An IBStream over bytes in memory, as hosts hand one to getState and
// setState. It can also behave as some hosts' streams do: deliver at most a
// few bytes per read (and still answer kResultOk), or fail after a number of
// bytes.
#pragma once

#include "HostObject.h"

#include <cstdint>
#include <vector>

namespace morvanta {

class MemoryStream final : public HostObject<vst3::IBStream> {
public:
    explicit MemoryStream(std::vector<std::uint8_t> bytes = {});

    // At most this many bytes per read (0: as many as asked).
    void limitReads(vst3::int32 bytes) { readLimit = bytes; }
    // Reads and writes answer kResultFalse once this many bytes have passed
    // through the stream (negative: never).
    void failAfter(vst3::int64 bytes) { failLimit = bytes; }

    const std::vector<std::uint8_t>& bytes() const { return data; }
    vst3::int64 position() const { return cursor; }
    void rewind() { cursor = 0; }

    vst3::tresult VST3_METHOD read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
    vst3::tresult VST3_METHOD write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
    vst3::tresult VST3_METHOD seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult VST3_METHOD tell(vst3::int64* pos) override;

private:
    std::vector<std::uint8_t> data;
    vst3::int64 cursor = 0;
    vst3::int64 moved = 0;
    vst3::int32 readLimit = 0;
    vst3::int64 failLimit = -1;
};

} // namespace morvanta
