// A whole block with its parameter changes, in one pass over the state held
// in lanes (LaneState). At a change's frame the loops do what a new call at
// that frame does: the changes are set, the raw values read again through
// the curve cache, the LFO phase wrapped, and on the oversampled path a new
// chunk begins; but the state stays in registers, and on the direct path the
// pipeline goes on filled across the change. The output is that of the
// block split at its changes, bit for bit.
#pragma once

#include "LaneKernel.h"
#include "ParameterChange.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <span>

namespace morvanta::kernel {

// The block's buffers, its changes in the order they apply, and where the
// call the block belongs to began.
template <class L>
struct Block {
    static constexpr int kNone = ChangeCursor::kNone;

    LaneState<L>& state;
    Channels<L> caches;
    const float* const* inputs;
    float* const* outputs;
    int count;
    ProgramRecord& record;
    float rate;
    ChangeCursor changes;
    // The frame the current call began at: negative when the block
    // continues a call handed over in pieces, the last change's frame after
    // a change.
    std::int64_t callStart;

    int nextChange() const noexcept { return changes.nextFrame(); }

    // Sets the changes at frame; a new call begins there.
    void applyChangesAt(int frame) noexcept
    {
        changes.applyAt(frame, record);
        callStart = frame;
    }

    bool oversampling() const noexcept { return oversamplingOn(record.value(kOversample)); }
};

// The gains stage 4 is to take over, each at its step.
template <class L>
class GainQueue {
public:
    int nextStep() const noexcept { return size > 0 ? steps[head] : Block<L>::kNone; }
    void push(int step, typename L::Float gain) noexcept
    {
        const int at = (head + size) % kCapacity;
        steps[at] = step;
        gains[at] = gain;
        ++size;
    }
    typename L::Float pop() noexcept
    {
        const typename L::Float gain = gains[head];
        head = (head + 1) % kCapacity;
        --size;
        return gain;
    }

private:
    // A change at each of the last kDepth frames at most is waiting.
    static constexpr int kCapacity = 4;
    typename L::Float gains[kCapacity];
    int steps[kCapacity];
    int head = 0, size = 0;
};

// Steps m to stop - 1 of a pipeline whose stages all have their sample in
// the run: in a function of its own, on copies of everything, so that the
// loop keeps it all in registers.
template <class L, bool tiny, ChannelProcessor::Store store>
[[gnu::noinline]] void runSteadySteps(CorePipeline<L, tiny>& pipe, const float* const* inputs,
                                      float* const* outputs, int m, int stop) noexcept
{
    using Float = typename L::Float;
    constexpr int kDepth = CorePipeline<L, tiny>::kDepth;
    CoreState<L> s = pipe.s;
    const CoreConstants<L> k = pipe.k;
    CorePipeline<L, tiny> local{s, pipe.lfo, k};
    local.takeStages(pipe);
    const float* in[L::kWidth];
    float* out[L::kWidth];
    for (int l = 0; l < L::kWidth; ++l) {
        in[l] = inputs[l];
        out[l] = outputs[l];
    }
    for (; m < stop; ++m) {
        const Float x = L::load(in, m);
        storeSample<L, store>(local.template steps<0, kDepth>(x, L::widen(x)), out, m - kDepth);
    }
    pipe.s = s;
    pipe.takeStages(local);
}

// The direct path from frame from, across the block's changes, until the
// block ends or a change selects the oversampled path; gives the frame
// where it stopped. The changes at from are applied already.
template <class L, bool tiny, ChannelProcessor::Store store>
int runDirect(Block<L>& b, CoreState<L>& state, int from) noexcept
{
    using Float = typename L::Float;
    using Double = typename L::Double;
    constexpr int kDepth = CorePipeline<L, tiny>::kDepth;
    constexpr int kNone = Block<L>::kNone;

    // A copy of the state no store to the outputs can reach, so that it
    // stays in registers.
    CoreState<L> s = state;
    CoreConstants<L> k(b.caches, b.record, b.rate);
    b.state.coefficient = k.sectionCoefficient;
    LfoWeights<L> lfo(b.caches, b.state, k, from == b.callStart);
    CorePipeline<L, tiny> pipe{s, lfo, k};
    const auto restartAt = [&](int frame) {
        b.applyChangesAt(frame);
        k = CoreConstants<L>(b.caches, b.record, b.rate);
        lfo.restart(k);
    };
    const int count = b.count;

    if (count - from < kShortBlock) {
        // Too short for the pipeline: sample by sample, each change at once.
        int m = from;
        for (;;) {
            const int stop = std::min(b.nextChange(), count);
            for (; m < stop; ++m) {
                const Float x = L::load(b.inputs, m);
                storeSample<L, store>(pipe.sample(x, L::widen(x)), b.outputs, m);
            }
            if (m == count)
                break;
            restartAt(m);
            pipe.gain4 = k.gain;
            if (b.oversampling())
                break;
        }
        lfo.store(b.state);
        state = s;
        return m;
    }

    // Step m runs stage 0 on sample m and stage 4 on sample m - kDepth
    // (CorePipeline). A change at frame m is applied before stage 0 takes
    // sample m; its gain reaches stage 4 kDepth steps later.
    GainQueue<L> gains;
    float latestGain = k.gainValue; // the gain of the last change
    int end = kNone;                // the run's end, once reached
    int m = from;
    for (;;) {
        if (m == gains.nextStep())
            pipe.gain4 = gains.pop();
        if (end == kNone) {
            if (m == count) {
                end = count;
            } else if (m == b.nextChange()) {
                restartAt(m);
                if (std::bit_cast<std::uint32_t>(k.gainValue) != std::bit_cast<std::uint32_t>(latestGain)) {
                    gains.push(m + kDepth, k.gain);
                    latestGain = k.gainValue;
                }
                if (b.oversampling())
                    end = m;
            }
        }
        if (end != kNone && m >= end + kDepth)
            break;
        if (end == kNone && m >= from + kDepth) {
            // Every stage's sample is in the run up to the next event.
            const int stop = std::min({gains.nextStep(), b.nextChange(), count});
            runSteadySteps<L, tiny, store>(pipe, b.inputs, b.outputs, m, stop);
            m = stop;
            continue;
        }
        // Filling or draining: only the stages whose sample is in the run.
        const bool enters = m < end;
        const Float x = enters ? L::load(b.inputs, m) : Float{};
        const Float y = pipe.step(m, from, end, x, enters ? L::widen(x) : Double{});
        if (m - kDepth >= from)
            storeSample<L, store>(y, b.outputs, m - kDepth);
        ++m;
    }
    lfo.store(b.state);
    state = s;
    return end;
}

// The oversampled path from frame from, in chunks counted from the start of
// the call, each change beginning a call; until the block ends or a change
// selects the direct path. Gives the frame where it stopped. The changes at
// from are applied already.
template <class L, ChannelProcessor::Store store>
int runOversampled(Block<L>& b, CoreState<L>& s, OversamplingState<L>& o, int from) noexcept
{
    constexpr int kChunk = ChannelProcessor::kMaxChunk;
    const float rate4 = static_cast<float>(static_cast<double>(b.rate) * ChannelProcessor::kOversampling);
    int at = from;
    for (;;) {
        const int done = static_cast<int>((at - b.callStart) % kChunk);
        const int n = std::min({kChunk - done, b.nextChange() - at, b.count - at});
        const float* chunkInputs[L::kWidth];
        float* chunkOutputs[L::kWidth];
        for (int l = 0; l < L::kWidth; ++l) {
            chunkInputs[l] = b.inputs[l] + at;
            chunkOutputs[l] = b.outputs[l] + at;
        }
        if (tinyStates(s))
            runOversampledChunk<L, true, store>(b.state, b.caches, s, o, chunkInputs, chunkOutputs, n, b.record,
                                                rate4, done == 0);
        else
            runOversampledChunk<L, false, store>(b.state, b.caches, s, o, chunkInputs, chunkOutputs, n, b.record,
                                                 rate4, done == 0);
        at += n;
        if (at == b.count)
            return at;
        if (at == b.nextChange()) {
            b.applyChangesAt(at);
            if (!b.oversampling())
                return at;
        }
    }
}

// count frames (at least 1) with the changes, continuing a call that has
// run callFrames frames (0 starts one); callFrames comes back as the frames
// run since the last change, or since the call began.
template <class L, ChannelProcessor::Store store>
void runBlock(LaneState<L>& state, Channels<L> caches, const float* const* inputs, float* const* outputs,
              int count, std::span<const ParameterChange> changes, ProgramRecord& record, float rate,
              std::int64_t& callFrames) noexcept
{
    Block<L> b{state, caches, inputs, outputs, count, record, rate, ChangeCursor(changes, count), -callFrames};
    CoreState<L> s(state);
    OversamplingState<L> o(state);
    int at = 0;
    for (;;) {
        if (b.nextChange() == at)
            b.applyChangesAt(at);
        if (at == count)
            break;
        if (b.oversampling())
            at = runOversampled<L, store>(b, s, o, at);
        else if (tinyStates(s))
            at = runDirect<L, true, store>(b, s, at);
        else
            at = runDirect<L, false, store>(b, s, at);
    }
    s.store(state);
    o.store(state);
    callFrames = count - b.callStart;
}

} // namespace morvanta::kernel
