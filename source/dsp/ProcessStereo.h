// A block of stereo audio through two channel processors: channel 0 through
// left, channel 1 through right, both in one pass where the buffers allow.
// It computes in the caller's floating-point mode; StereoEngine, through which
// every plug-in format runs it, pins that mode first.
#pragma once

#include "ChannelProcessor.h"
#include "ProgramRecord.h"

#include <cstdint>

namespace morvanta {

// Processes count frames. inputs and outputs hold one pointer per channel; a
// channel whose input or output pointer is null is left alone. Buffers may
// alias in any way (in place, one buffer for both channels, one channel's
// output the other's input): the result is that of channel 0's whole block
// followed by channel 1's. replacing overwrites the outputs, otherwise the
// results are added to them. The record's raw values and sampleRate are read
// once per call. callFrames continues a call handed over in pieces, as
// ChannelProcessor::processBlock describes.
void processStereo(ChannelProcessor& left, ChannelProcessor& right, bool replacing, const float* const inputs[2],
                   float* const outputs[2], int count, const ProgramRecord& record, float sampleRate,
                   std::int64_t callFrames = 0) noexcept;

} // namespace morvanta
