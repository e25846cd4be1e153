// The signal state of one channel processor (ScalarLane) or of two
// (PairLane), a lane each, in the layout the loops of LaneKernel.h compute
// in: the filter states widened to Double, the ramp as Float, the LFO phase
// and update countdown of each lane. Held this way between calls, a block
// starts and ends with plain loads and stores of it.
//
// The channel processors keep their own fields besides (ChannelProcessor.h):
// gather() takes a state from them and scatter() gives it back, with the
// section coefficient the loops used last.
#pragma once

#include "ChannelProcessor.h"
#include "Lanes.h"

namespace morvanta::kernel {

template <class L>
using Channels = ChannelProcessor* const (&)[L::kWidth];

template <class L>
struct LaneState {
    using Double = typename L::Double;
    using Float = typename L::Float;

    // The core.
    Double envelope0{}, envelope1{}, smoothed{}, dc0{}, dc1{}, dc2{};
    Float ramp{}, step{};
    int countdown = 0; // the same in every lane
    float phase[L::kWidth] = {};
    // The section coefficient of the latest run.
    float coefficient = 0.01f;
    // The oversampled path's upsampler and decimator.
    Double previous{}, up0{}, up1{}, down0{}, down1{}, down2{};

    static LaneState gather(Channels<L> channels) noexcept
    {
        LaneState s;
        s.envelope0 = L::widen(load<&ChannelProcessor::envelope>(channels, 0));
        s.envelope1 = L::widen(load<&ChannelProcessor::envelope>(channels, 1));
        s.smoothed = L::widen(load<&ChannelProcessor::biasSmoother>(channels, 0));
        s.dc0 = L::widen(load<&ChannelProcessor::dcTracker>(channels, 0));
        s.dc1 = L::widen(load<&ChannelProcessor::dcTracker>(channels, 1));
        s.dc2 = L::widen(load<&ChannelProcessor::dcTracker>(channels, 2));
        float ramps[L::kWidth], steps[L::kWidth], previous[L::kWidth];
        for (int l = 0; l < L::kWidth; ++l) {
            ramps[l] = channels[l]->biasRamp;
            steps[l] = channels[l]->biasStep;
            previous[l] = channels[l]->upsampler.previous;
            s.phase[l] = channels[l]->lfoPhase;
        }
        s.ramp = L::fromFloats(ramps);
        s.step = L::fromFloats(steps);
        s.countdown = channels[0]->updateCountdown;
        s.coefficient = channels[0]->envelope.coefficient;
        s.previous = L::widen(L::fromFloats(previous));
        s.up0 = L::widen(loadFilter(channels, &ChannelProcessor::upsampler, 0));
        s.up1 = L::widen(loadFilter(channels, &ChannelProcessor::upsampler, 1));
        s.down0 = L::widen(loadFilter(channels, &ChannelProcessor::decimator, 0));
        s.down1 = L::widen(loadFilter(channels, &ChannelProcessor::decimator, 1));
        s.down2 = L::widen(loadFilter(channels, &ChannelProcessor::decimator, 2));
        return s;
    }

    void scatter(Channels<L> channels) const noexcept
    {
        store<&ChannelProcessor::envelope>(channels, 0, envelope0);
        store<&ChannelProcessor::envelope>(channels, 1, envelope1);
        store<&ChannelProcessor::biasSmoother>(channels, 0, smoothed);
        store<&ChannelProcessor::dcTracker>(channels, 0, dc0);
        store<&ChannelProcessor::dcTracker>(channels, 1, dc1);
        store<&ChannelProcessor::dcTracker>(channels, 2, dc2);
        float ramps[L::kWidth], steps[L::kWidth], previousValues[L::kWidth];
        L::toFloats(ramp, ramps);
        L::toFloats(step, steps);
        L::toFloats(L::narrow(previous), previousValues);
        for (int l = 0; l < L::kWidth; ++l) {
            ChannelProcessor& p = *channels[l];
            p.biasRamp = ramps[l];
            p.biasStep = steps[l];
            p.lfoPhase = phase[l];
            p.updateCountdown = countdown;
            p.envelope.coefficient = coefficient;
            p.biasSmoother.coefficient = coefficient;
            p.dcTracker.coefficient = coefficient;
            p.upsampler.previous = previousValues[l];
        }
        storeFilter(channels, &ChannelProcessor::upsampler, 0, up0);
        storeFilter(channels, &ChannelProcessor::upsampler, 1, up1);
        storeFilter(channels, &ChannelProcessor::decimator, 0, down0);
        storeFilter(channels, &ChannelProcessor::decimator, 1, down1);
        storeFilter(channels, &ChannelProcessor::decimator, 2, down2);
    }

private:
    template <auto filter>
    static Float load(Channels<L> channels, int section) noexcept
    {
        float values[L::kWidth];
        for (int l = 0; l < L::kWidth; ++l)
            values[l] = ((*channels[l]).*filter).states[static_cast<std::size_t>(section)];
        return L::fromFloats(values);
    }

    template <auto filter>
    static void store(Channels<L> channels, int section, Double value) noexcept
    {
        float values[L::kWidth];
        L::toFloats(L::narrow(value), values);
        for (int l = 0; l < L::kWidth; ++l)
            ((*channels[l]).*filter).states[static_cast<std::size_t>(section)] = values[l];
    }

    template <class Stage>
    static Float loadFilter(Channels<L> channels, Stage ChannelProcessor::*stage, int section) noexcept
    {
        float values[L::kWidth];
        for (int l = 0; l < L::kWidth; ++l)
            values[l] = ((*channels[l]).*stage).filter.states[static_cast<std::size_t>(section)];
        return L::fromFloats(values);
    }

    template <class Stage>
    static void storeFilter(Channels<L> channels, Stage ChannelProcessor::*stage, int section, Double value) noexcept
    {
        float values[L::kWidth];
        L::toFloats(L::narrow(value), values);
        for (int l = 0; l < L::kWidth; ++l)
            ((*channels[l]).*stage).filter.states[static_cast<std::size_t>(section)] = values[l];
    }
};

} // namespace morvanta::kernel
