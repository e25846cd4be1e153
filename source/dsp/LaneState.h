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
        s.envelope0 = L::widen(load(channels, envelope0Of));
        s.envelope1 = L::widen(load(channels, envelope1Of));
        s.smoothed = L::widen(load(channels, smoothedOf));
        s.dc0 = L::widen(load(channels, dc0Of));
        s.dc1 = L::widen(load(channels, dc1Of));
        s.dc2 = L::widen(load(channels, dc2Of));
        s.ramp = load(channels, rampOf);
        s.step = load(channels, stepOf);
        s.countdown = channels[0]->updateCountdown;
        for (int l = 0; l < L::kWidth; ++l)
            s.phase[l] = channels[l]->lfoPhase;
        s.coefficient = channels[0]->envelope.coefficient;
        s.previous = L::widen(load(channels, previousOf));
        s.up0 = L::widen(load(channels, up0Of));
        s.up1 = L::widen(load(channels, up1Of));
        s.down0 = L::widen(load(channels, down0Of));
        s.down1 = L::widen(load(channels, down1Of));
        s.down2 = L::widen(load(channels, down2Of));
        return s;
    }

    void scatter(Channels<L> channels) const noexcept
    {
        store(channels, envelope0Of, L::narrow(envelope0));
        store(channels, envelope1Of, L::narrow(envelope1));
        store(channels, smoothedOf, L::narrow(smoothed));
        store(channels, dc0Of, L::narrow(dc0));
        store(channels, dc1Of, L::narrow(dc1));
        store(channels, dc2Of, L::narrow(dc2));
        store(channels, rampOf, ramp);
        store(channels, stepOf, step);
        for (int l = 0; l < L::kWidth; ++l) {
            ChannelProcessor& p = *channels[l];
            p.updateCountdown = countdown;
            p.lfoPhase = phase[l];
            p.envelope.coefficient = coefficient;
            p.biasSmoother.coefficient = coefficient;
            p.dcTracker.coefficient = coefficient;
        }
        store(channels, previousOf, L::narrow(previous));
        store(channels, up0Of, L::narrow(up0));
        store(channels, up1Of, L::narrow(up1));
        store(channels, down0Of, L::narrow(down0));
        store(channels, down1Of, L::narrow(down1));
        store(channels, down2Of, L::narrow(down2));
    }

private:
    // One float field of each channel's processor, a lane each, and back.
    template <class Field>
    static Float load(Channels<L> channels, Field field) noexcept
    {
        float values[L::kWidth];
        for (int l = 0; l < L::kWidth; ++l)
            values[l] = field(*channels[l]);
        return L::fromFloats(values);
    }

    template <class Field>
    static void store(Channels<L> channels, Field field, Float value) noexcept
    {
        float values[L::kWidth];
        L::toFloats(value, values);
        for (int l = 0; l < L::kWidth; ++l)
            field(*channels[l]) = values[l];
    }

    static float& envelope0Of(ChannelProcessor& p) { return p.envelope.states[0]; }
    static float& envelope1Of(ChannelProcessor& p) { return p.envelope.states[1]; }
    static float& smoothedOf(ChannelProcessor& p) { return p.biasSmoother.states[0]; }
    static float& dc0Of(ChannelProcessor& p) { return p.dcTracker.states[0]; }
    static float& dc1Of(ChannelProcessor& p) { return p.dcTracker.states[1]; }
    static float& dc2Of(ChannelProcessor& p) { return p.dcTracker.states[2]; }
    static float& rampOf(ChannelProcessor& p) { return p.biasRamp; }
    static float& stepOf(ChannelProcessor& p) { return p.biasStep; }
    static float& previousOf(ChannelProcessor& p) { return p.upsampler.previous; }
    static float& up0Of(ChannelProcessor& p) { return p.upsampler.filter.states[0]; }
    static float& up1Of(ChannelProcessor& p) { return p.upsampler.filter.states[1]; }
    static float& down0Of(ChannelProcessor& p) { return p.decimator.filter.states[0]; }
    static float& down1Of(ChannelProcessor& p) { return p.decimator.filter.states[1]; }
    static float& down2Of(ChannelProcessor& p) { return p.decimator.filter.states[2]; }
};

} // namespace morvanta::kernel
