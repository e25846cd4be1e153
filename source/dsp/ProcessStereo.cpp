#include "ProcessStereo.h"

#include "LaneKernel.h"

#include <cstdint>

namespace morvanta {

namespace {

struct Span {
    std::uintptr_t begin, end;

    Span(const float* p, int count)
        : begin(reinterpret_cast<std::uintptr_t>(p)), end(begin + static_cast<std::uintptr_t>(count) * sizeof(float))
    {
    }
    bool overlaps(Span other) const { return begin < other.end && other.begin < end; }
};

// Both channels in one pass give what channel 0 followed by channel 1 gives
// when no output overlaps another channel's buffers, and each channel's
// output is either its own input or clear of it.
bool lanesAreIndependent(const float* const inputs[2], float* const outputs[2], int count)
{
    const Span in0(inputs[0], count), in1(inputs[1], count), out0(outputs[0], count), out1(outputs[1], count);
    const bool ownInput0 = outputs[0] == inputs[0] || !out0.overlaps(in0);
    const bool ownInput1 = outputs[1] == inputs[1] || !out1.overlaps(in1);
    return ownInput0 && ownInput1 && !out0.overlaps(out1) && !out0.overlaps(in1) && !out1.overlaps(in0);
}

template <class Lane>
void processLanes(kernel::Channels<Lane> channels, bool replacing, const float* const* inputs,
                  float* const* outputs, int count, const ProgramRecord& record, float sampleRate,
                  std::int64_t callFrames) noexcept
{
    using Store = ChannelProcessor::Store;
    if (oversamplingOn(record.value(kOversample))) {
        const int chunkDone = static_cast<int>(callFrames % ChannelProcessor::kMaxChunk);
        if (replacing)
            kernel::runOversampledLanes<Lane, Store::replace>(channels, inputs, outputs, count, record, sampleRate,
                                                              chunkDone);
        else
            kernel::runOversampledLanes<Lane, Store::add>(channels, inputs, outputs, count, record, sampleRate,
                                                          chunkDone);
    } else if (replacing) {
        kernel::runCoreLanes<Lane, Store::replace>(channels, inputs, outputs, count, record, sampleRate,
                                                   callFrames > 0);
    } else {
        kernel::runCoreLanes<Lane, Store::add>(channels, inputs, outputs, count, record, sampleRate,
                                               callFrames > 0);
    }
}

} // namespace

void processStereo(ChannelProcessor& left, ChannelProcessor& right, bool replacing, const float* const inputs[2],
                   float* const outputs[2], int count, const ProgramRecord& record, float sampleRate,
                   std::int64_t callFrames) noexcept
{
    const bool bothChannels = inputs[0] && outputs[0] && inputs[1] && outputs[1];
    if (bothChannels && left.updateCountdown == right.updateCountdown && count > 0 &&
        lanesAreIndependent(inputs, outputs, count)) {
        ChannelProcessor* const channels[2] = {&left, &right};
        processLanes<kernel::PairLane>(channels, replacing, inputs, outputs, count, record, sampleRate, callFrames);
        return;
    }
    ChannelProcessor* const processors[2] = {&left, &right};
    for (int channel = 0; channel < 2; ++channel) {
        if (inputs[channel] && outputs[channel])
            processors[channel]->processBlock(replacing, inputs[channel], outputs[channel], count, record,
                                              sampleRate, callFrames);
    }
}

} // namespace morvanta
