// The two channel processors of a stereo signal, and their signal state in
// the lanes' layout, which the one-pass loop over both channels computes in
// and keeps between blocks. Whichever form was used last holds the state;
// asking for the other form hands it over (LaneState::gather, scatter), so
// blocks that alternate between the two loops stay exact, and a block of the
// common kind moves no state at all.
#pragma once

#include "ChannelProcessor.h"
#include "LaneState.h"

namespace morvanta {

class StereoChannels {
public:
    // The processor of channel 0 or 1, holding the state.
    ChannelProcessor& processor(int channel) noexcept
    {
        if (inLanes) {
            lanes.scatter(processors);
            inLanes = false;
        }
        return *processors[channel];
    }

    // The state in lanes, channel 0 in lane 0.
    kernel::LaneState<kernel::PairLane>& pair() noexcept
    {
        if (!inLanes) {
            lanes = kernel::LaneState<kernel::PairLane>::gather(processors);
            inLanes = true;
        }
        return lanes;
    }

    // The processors for what they keep beside the signal state (the curve
    // cache, the LFO schedule, the coefficients of the oversampling filters),
    // whichever form holds the state.
    kernel::Channels<kernel::PairLane> caches() noexcept { return processors; }

    // Whether the two channels' update grids are in step, so that the lanes
    // can run them together.
    bool inStep() const noexcept
    {
        return inLanes || processors[0]->updateCountdown == processors[1]->updateCountdown;
    }

    // ChannelProcessor::reset on both.
    void reset() noexcept
    {
        processor(0).reset();
        processor(1).reset();
    }

    StereoChannels() = default;
    StereoChannels(const StereoChannels&) = delete;
    StereoChannels& operator=(const StereoChannels&) = delete;

private:
    ChannelProcessor left;
    ChannelProcessor right;
    ChannelProcessor* const processors[2] = {&left, &right};
    kernel::LaneState<kernel::PairLane> lanes;
    bool inLanes = false;
};

} // namespace morvanta
