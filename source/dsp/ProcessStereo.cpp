#include "ProcessStereo.h"

#include "LaneKernel.h"
#include "PairBlock.h"

#include <algorithm>
#include <cstdint>

namespace morvanta {

namespace {

// Whether count floats at a and at b share no byte: the distance between
// them, in either direction, is at least the length.
bool apart(const float* a, const float* b, std::uintptr_t bytes)
{
    const std::uintptr_t distance = reinterpret_cast<std::uintptr_t>(a) - reinterpret_cast<std::uintptr_t>(b);
    return distance + (bytes - 1) >= 2 * bytes - 1;
}

// Both channels in one pass give what channel 0 followed by channel 1 gives
// when no output overlaps another channel's buffers, and each channel's
// output is either its own input or clear of it.
bool lanesAreIndependent(const float* const inputs[2], float* const outputs[2], int count)
{
    const std::uintptr_t bytes = static_cast<std::uintptr_t>(count) * sizeof(float);
    const bool ownInput0 = outputs[0] == inputs[0] || apart(outputs[0], inputs[0], bytes);
    const bool ownInput1 = outputs[1] == inputs[1] || apart(outputs[1], inputs[1], bytes);
    return ownInput0 && ownInput1 && apart(outputs[0], outputs[1], bytes) && apart(outputs[0], inputs[1], bytes) &&
           apart(outputs[1], inputs[0], bytes);
}

// Runs the pieces of a block between its changes: runPiece(start, frames,
// callFrames) for each, with the changes applied between them. A change
// ends the call's run so far; what follows runs as a call of its own.
template <class RunPiece>
void forEachPiece(int count, std::span<const ParameterChange> changes, ProgramRecord& record,
                  std::int64_t& callFrames, RunPiece runPiece) noexcept
{
    const int end = std::max(count, 0);
    ChangeCursor cursor(changes, end);
    std::int64_t ran = callFrames;
    int done = 0;
    for (int at = cursor.nextFrame(); at != ChangeCursor::kNone; at = cursor.nextFrame()) {
        if (at > done) {
            runPiece(done, at - done, ran);
            done = at;
        }
        cursor.applyAt(at, record);
        ran = 0;
    }
    if (end > done || changes.empty()) {
        runPiece(done, end - done, ran);
        ran += end - done;
    }
    callFrames = ran;
}

// Both channels in lanes. A block without changes, the common kind, goes
// straight to its path's loop.
template <ChannelProcessor::Store store>
void processLanes(StereoChannels& channels, const float* const inputs[2], float* const outputs[2], int count,
                  std::span<const ParameterChange> changes, ProgramRecord& record, float sampleRate,
                  std::int64_t& callFrames) noexcept
{
    using kernel::PairLane;
    kernel::LaneState<PairLane>& state = channels.pair();
    if (!changes.empty()) {
        kernel::runPairBlock(store == ChannelProcessor::Store::replace, state, channels.caches(), inputs, outputs,
                             count, changes, record, sampleRate, callFrames);
        return;
    }
    if (oversamplingOn(record.value(kOversample)))
        kernel::runOversampledLanes<PairLane, store>(state, channels.caches(), inputs, outputs, count, record,
                                                     sampleRate,
                                                     static_cast<int>(callFrames % ChannelProcessor::kMaxChunk));
    else if (count < kernel::kShortBlock)
        // The loop of short blocks alone, a smaller function than the one
        // with the pipeline as well.
        kernel::runCoreLanes<PairLane, store, kernel::CoreLoop::sampleBySample>(state, channels.caches(), inputs,
                                                                                outputs, count, record, sampleRate,
                                                                                callFrames > 0);
    else
        kernel::runCoreLanes<PairLane, store>(state, channels.caches(), inputs, outputs, count, record, sampleRate,
                                              callFrames > 0);
    callFrames += count;
}

} // namespace

void processStereo(StereoChannels& channels, bool replacing, const float* const inputs[2], float* const outputs[2],
                   int count, std::span<const ParameterChange> changes, ProgramRecord& record, float sampleRate,
                   std::int64_t& callFrames) noexcept
{
    const bool bothChannels = inputs[0] && outputs[0] && inputs[1] && outputs[1];
    if (bothChannels && count > 0 && channels.inStep() && lanesAreIndependent(inputs, outputs, count)) {
        if (replacing)
            processLanes<ChannelProcessor::Store::replace>(channels, inputs, outputs, count, changes, record,
                                                           sampleRate, callFrames);
        else
            processLanes<ChannelProcessor::Store::add>(channels, inputs, outputs, count, changes, record,
                                                       sampleRate, callFrames);
        return;
    }
    forEachPiece(count, changes, record, callFrames, [&](int start, int frames, std::int64_t ran) {
        for (int channel = 0; channel < 2; ++channel) {
            if (inputs[channel] && outputs[channel])
                channels.processor(channel).processBlock(replacing, inputs[channel] + start,
                                                         outputs[channel] + start, frames, record, sampleRate,
                                                         ran);
        }
    });
}

} // namespace morvanta
