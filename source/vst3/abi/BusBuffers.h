// Channels of a process call's audio buses.
#pragma once

#include "../Vst3Abi.h"

namespace morvanta::vst3 {

// Channel c of the first of count buses as Sample (Sample32 or Sample64)
// buffers, or null when there is none.
template <typename Sample>
Sample* busChannel(const AudioBusBuffers* buses, int32 count, int32 c) noexcept
{
    Sample** buffers = nullptr;
    if (buses && count > 0 && buses[0].numChannels > c) {
        if constexpr (sizeof(Sample) == sizeof(Sample32))
            buffers = buses[0].channelBuffers32;
        else
            buffers = buses[0].channelBuffers64;
    }
    return buffers ? buffers[c] : nullptr;
}

} // namespace morvanta::vst3
