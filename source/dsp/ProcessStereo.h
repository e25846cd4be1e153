// A block of stereo audio with parameter changes at frame offsets, through
// two channel processors: channel 0 through the first, channel 1 through the
// second, both in one pass where the buffers allow. It computes in the
// caller's floating-point mode; StereoEngine, through which every plug-in
// format runs it, pins that mode first.
#pragma once

#include "ParameterChange.h"
#include "ProgramRecord.h"
#include "StereoChannels.h"

#include <cstdint>
#include <span>

namespace morvanta {

// Processes count frames. inputs and outputs hold one pointer per channel; a
// channel whose input or output pointer is null is left alone. Buffers may
// alias in any way (in place, one buffer for both channels, one channel's
// output the other's input): the result is that of channel 0's whole block
// followed by channel 1's. replacing overwrites the outputs, otherwise the
// results are added to them.
//
// Each change sets its raw value in record from its offset on, as
// StereoEngine::process describes; between the changes, the record's raw
// values and sampleRate are read once, or per chunk on the oversampled path.
// callFrames gives the frames the call has run before this block when it
// continues one handed over in pieces (0 starts a call), and comes back as
// the frames run since the block's last change, or since the call began.
void processStereo(StereoChannels& channels, bool replacing, const float* const inputs[2], float* const outputs[2],
                   int count, std::span<const ParameterChange> changes, ProgramRecord& record, float sampleRate,
                   std::int64_t& callFrames) noexcept;

// The same for a block without changes that starts a call.
inline void processStereo(StereoChannels& channels, bool replacing, const float* const inputs[2],
                          float* const outputs[2], int count, ProgramRecord& record, float sampleRate) noexcept
{
    std::int64_t callFrames = 0;
    processStereo(channels, replacing, inputs, outputs, count, {}, record, sampleRate, callFrames);
}

} // namespace morvanta
