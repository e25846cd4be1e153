// The signal path's loops, written once over a lane type (Lanes.h): with
// ScalarLane they run one ChannelProcessor, with PairLane two in lock step.
//
// Each loop takes the processors' states into local values, runs, and writes
// them back, so that the states stay in registers. A state held as a Double
// always holds a float's value.
//
// The core is software-pipelined: one step of the loop runs the last stage of
// one sample beside the earlier stages of the four samples after it, so that
// the processor always has independent work while a sample's long chain of
// dependent operations (filter sections, saturator division) completes. Each
// stage still runs its samples in order and on the same values as the plain
// sample-by-sample loop, so the results are the same bits.
#pragma once

#include "ChannelProcessor.h"
#include "LaneState.h"
#include "Lanes.h"
#include "LfoSchedule.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace morvanta::kernel {

// One section of a lowpass: s + (x - s) * c, the new state rounded to a
// float; gives the float and keeps its value in s.
template <class L>
typename L::Float section(typename L::Double& s, typename L::Double x, typename L::Double c)
{
    const typename L::Float rounded = L::narrow(s + (x - s) * c);
    s = L::widen(rounded);
    return rounded;
}

// The core's part of a LaneState, taken into local values for a run.
template <class L>
struct CoreState {
    using Double = typename L::Double;
    using Float = typename L::Float;

    Double envelope0, envelope1, smoothed, dc0, dc1, dc2;
    Float ramp, step;
    int countdown; // the same in every lane

    explicit CoreState(const LaneState<L>& s)
        : envelope0(s.envelope0), envelope1(s.envelope1), smoothed(s.smoothed), dc0(s.dc0), dc1(s.dc1),
          dc2(s.dc2), ramp(s.ramp), step(s.step), countdown(s.countdown)
    {
    }

    void store(LaneState<L>& s) const
    {
        s.envelope0 = envelope0;
        s.envelope1 = envelope1;
        s.smoothed = smoothed;
        s.dc0 = dc0;
        s.dc1 = dc1;
        s.dc2 = dc2;
        s.ramp = ramp;
        s.step = step;
        s.countdown = countdown;
    }
};

// What one run of the core holds fixed: the working quantities at the start
// of the run and the rate it runs at.
template <class L>
struct CoreConstants {
    typename L::Double coefficient;
    typename L::Float drive, gain;
    float depth, offset, increment, sectionCoefficient, gainValue;

    // Maps the record's raw values through the first channel's cache.
    CoreConstants(Channels<L> channels, const ProgramRecord& record, float rate)
    {
        const CoreSettings& s = channels[0]->curves.settings(record, rate);
        coefficient = L::all(s.coefficient);
        drive = L::allFloat(s.drive);
        gain = L::allFloat(s.gain);
        depth = s.depth;
        offset = s.offset;
        increment = s.increment;
        sectionCoefficient = s.coefficient;
        gainValue = s.gain;
    }
};

// The LFO of each channel, stepped on every 32 samples, each step giving a
// bias weight. The weights come from each channel's LfoSchedule, filled
// outside the sample loop a batch of steps ahead.
template <class L>
class LfoWeights {
public:
    // Wraps each channel's phase, as every run of the core starts with,
    // unless the run continues one that has wrapped it already.
    LfoWeights(Channels<L> channels, const LaneState<L>& state, const CoreConstants<L>& k, bool wrap = true)
        : channels(channels), increment(k.increment), depth(k.depth), offset(k.offset)
    {
        for (int l = 0; l < L::kWidth; ++l)
            phase[l] = wrap ? wrapPhase(state.phase[l]) : state.phase[l];
    }

    void store(LaneState<L>& state) const
    {
        for (int l = 0; l < L::kWidth; ++l)
            state.phase[l] = phase[l];
    }

    // What a new run of the core does from here on: the phase wrapped, the
    // LFO's new quantities.
    void restart(const CoreConstants<L>& k) noexcept
    {
        increment = k.increment;
        depth = k.depth;
        offset = k.offset;
        for (int l = 0; l < L::kWidth; ++l)
            phase[l] = wrapPhase(phase[l]);
    }

    typename L::Float take() noexcept
    {
        for (int l = 0; l < L::kWidth; ++l)
            if (!channels[l]->lfoSchedule.follows(phase[l], increment, depth, offset))
                refill(l);
        float weights[L::kWidth];
        for (int l = 0; l < L::kWidth; ++l) {
            LfoSchedule& schedule = channels[l]->lfoSchedule;
            weights[l] = schedule.weight();
            phase[l] = schedule.phase();
            schedule.advance();
        }
        return L::fromFloats(weights);
    }

private:
    // Channels usually share their phase; one schedule then serves both.
    [[gnu::noinline]] void refill(int l) noexcept
    {
        LfoSchedule& schedule = channels[l]->lfoSchedule;
        for (int other = 0; other < l; ++other) {
            if (std::bit_cast<std::uint32_t>(phase[other]) == std::bit_cast<std::uint32_t>(phase[l]) &&
                channels[other]->lfoSchedule.follows(phase[l], increment, depth, offset)) {
                schedule.copy(channels[other]->lfoSchedule);
                return;
            }
        }
        schedule.fill(phase[l], increment, depth, offset);
    }

    Channels<L> channels;
    float phase[L::kWidth];
    float increment, depth, offset;
};

// The core in five stages:
//   stage 0: envelope, LFO update, bias, drive;
//   stage 1: saturator;
//   stages 2, 3, 4: the DC tracker's sections; stage 4 also subtracts the DC
//   and applies the output gain.
// sample() runs them in order on one sample. steps() and step() run them as a
// pipeline: step m runs stage 4 on sample m - 4, stage 3 on m - 3, and so on
// down to stage 0 on sample m, in that order, so that each stage reads what
// the stage before it left one step earlier before that stage runs again.
// steps() leaves out the stages given at compile time, step() those whose
// sample is not in the block; the two are kept apart so that the first has
// no test at all in the loop.
//
// A product of two floats is the same float whether the float multiplication
// or the double one rounded to float computes it; but the float one is many
// times slower when an operand or the product is subnormal, as the signal's
// are once the states have decayed in silence. With tinyStates the two
// products of each sample and the LFO update's are taken in double.
template <class L, bool tinyStates>
struct CorePipeline {
    using Double = typename L::Double;
    using Float = typename L::Float;
    static constexpr int kDepth = 4;

    static Float multiply(Float a, Float b) noexcept
    {
        if constexpr (tinyStates)
            return L::multiplyInDouble(a, b);
        else
            return a * b;
    }

    CoreState<L>& s;
    LfoWeights<L>& lfo;
    const CoreConstants<L>& k;
    Float driven{};         // stage 0 to stage 1
    Double saturatedWide{}; // stage 1 to stage 2
    Float saturated[3]{};   // stage 1 to stage 4, samples m - 2, m - 3, m - 4
    // The output gain stage 4 applies: that of the run stage 4's sample
    // belongs to, which a run across changes takes over kDepth steps after
    // stage 0.
    Float gain4 = k.gain;

    // Takes over the samples in flight of another pipeline.
    void takeStages(const CorePipeline& other) noexcept
    {
        driven = other.driven;
        saturatedWide = other.saturatedWide;
        for (int i = 0; i < 3; ++i)
            saturated[i] = other.saturated[i];
        gain4 = other.gain4;
    }

    [[gnu::always_inline]] Float stage0(Float x, Double xWide) noexcept
    {
        const Double c = k.coefficient;
        section<L>(s.envelope0, L::abs(xWide), c);
        section<L>(s.envelope1, s.envelope0, c);
        if (s.countdown == 0) {
            const Float target = multiply(L::narrow(s.envelope1), lfo.take());
            s.step = L::narrow((L::widen(target) - L::widen(s.ramp)) * L::all(ChannelProcessor::kOneOverUpdateInterval));
            s.countdown = ChannelProcessor::kUpdateInterval;
        }
        --s.countdown;
        const Float bias = section<L>(s.smoothed, L::widen(s.ramp), c);
        s.ramp = s.ramp + s.step;
        return multiply(k.drive, bias + x);
    }

    [[gnu::always_inline]] static Float stage1(Float y, Double& wide) noexcept
    {
        const Double one = L::all(1.0);
        // 1 - 1 / (|y| + 1) has its sign bit clear, a NaN included.
        const Float saturated = L::withSign(L::narrow(one - one / (L::abs(L::widen(y)) + one)), y);
        wide = L::widen(saturated);
        return saturated;
    }

    void stage2(Double saturated) noexcept { section<L>(s.dc0, saturated, k.coefficient); }
    void stage3() noexcept { section<L>(s.dc1, s.dc0, k.coefficient); }

    [[gnu::always_inline]] Float stage4(Float saturated) noexcept
    {
        const Float tracked = section<L>(s.dc2, s.dc1, k.coefficient);
        return multiply(gain4, saturated - tracked);
    }

    // One sample, all stages in order.
    [[gnu::always_inline]] Float sample(Float x, Double xWide) noexcept
    {
        Double wide;
        const Float saturated = stage1(stage0(x, xWide), wide);
        stage2(wide);
        stage3();
        return stage4(saturated);
    }

    // One step with stages first to last only, the others' samples not
    // existing yet or any more: x is the input of the sample stage 0 takes.
    // Gives the output of the sample stage 4 takes.
    template <int first, int last>
    [[gnu::always_inline]] Float steps(Float x, Double xWide) noexcept
    {
        Float output{};
        if constexpr (first <= 4 && 4 <= last)
            output = stage4(saturated[2]);
        if constexpr (first <= 3 && 3 <= last)
            stage3();
        if constexpr (first <= 2 && 2 <= last)
            stage2(saturatedWide);
        saturated[2] = saturated[1];
        saturated[1] = saturated[0];
        if constexpr (first <= 1 && 1 <= last)
            saturated[0] = stage1(driven, saturatedWide);
        if constexpr (first == 0)
            driven = stage0(x, xWide);
        return output;
    }

    // Step m of samples 0 to count - 1, with x the input of sample m:
    // stages whose sample is not one of them are left out. Gives the output
    // of sample m - 4.
    Float step(int m, int count, Float x, Double xWide) noexcept { return step(m, 0, count, x, xWide); }

    // The same for samples first to end - 1.
    Float step(int m, int first, int end, Float x, Double xWide) noexcept
    {
        const auto live = [&](int stage) { return m - stage >= first && m - stage < end; };
        Float output{};
        if (live(4))
            output = stage4(saturated[2]);
        if (live(3))
            stage3();
        if (live(2))
            stage2(saturatedWide);
        saturated[2] = saturated[1];
        saturated[1] = saturated[0];
        if (live(1))
            saturated[0] = stage1(driven, saturatedWide);
        if (live(0))
            driven = stage0(x, xWide);
        return output;
    }
};

template <class L, ChannelProcessor::Store store>
inline void storeSample(typename L::Float y, float* const* outputs, int i)
{
    if constexpr (store == ChannelProcessor::Store::replace)
        L::store(y, outputs, i);
    else
        L::store(L::load(outputs, i) + y, outputs, i);
}

// Blocks shorter than this run sample by sample: filling and draining the
// pipeline would cost them more than it saves.
constexpr int kShortBlock = 8;

enum class CoreLoop { pipelined, sampleBySample };

template <class L, bool tinyStates, ChannelProcessor::Store store, CoreLoop loop>
[[gnu::always_inline]] inline void runCorePipeline(CorePipeline<L, tinyStates>& pipe, const float* const* inputs,
                                                   float* const* outputs, int count) noexcept
{
    using Float = typename L::Float;
    constexpr int kDepth = CorePipeline<L, tinyStates>::kDepth;
    if (loop == CoreLoop::sampleBySample || count < kShortBlock) {
        for (int i = 0; i < count; ++i) {
            const Float x = L::load(inputs, i);
            storeSample<L, store>(pipe.sample(x, L::widen(x)), outputs, i);
        }
        return;
    }
    // Filling: sample m enters while the ones before it move on.
    const auto fill = [&]<int last>(std::integral_constant<int, last>) {
        const Float x = L::load(inputs, last);
        pipe.template steps<0, last>(x, L::widen(x));
    };
    fill(std::integral_constant<int, 0>{});
    fill(std::integral_constant<int, 1>{});
    fill(std::integral_constant<int, 2>{});
    fill(std::integral_constant<int, 3>{});
    static_assert(kDepth == 4);
    for (int m = kDepth; m < count; ++m) {
        const Float x = L::load(inputs, m);
        storeSample<L, store>(pipe.template steps<0, kDepth>(x, L::widen(x)), outputs, m - kDepth);
    }
    // Draining: the last samples leave one by one.
    const auto drain = [&]<int first>(std::integral_constant<int, first>) {
        storeSample<L, store>(pipe.template steps<first, kDepth>(Float{}, typename L::Double{}), outputs,
                              count - kDepth - 1 + first);
    };
    drain(std::integral_constant<int, 1>{});
    drain(std::integral_constant<int, 2>{});
    drain(std::integral_constant<int, 3>{});
    drain(std::integral_constant<int, 4>{});
}

// Whether the states have decayed far enough for the signal to turn subnormal.
template <class L>
bool tinyStates(const CoreState<L>& s)
{
    return L::anyTiny(s.smoothed, s.dc2);
}

// The core over count samples at rate, on the state held in lanes; a run
// that continues one handed on in pieces (continues) leaves the phase as
// that one left it.
template <class L, ChannelProcessor::Store store, CoreLoop loop = CoreLoop::pipelined>
void runCoreLanes(LaneState<L>& state, Channels<L> channels, const float* const* inputs, float* const* outputs,
                  int count, const ProgramRecord& record, float rate, bool continues = false) noexcept
{
    CoreState<L> s(state);
    const CoreConstants<L> k(channels, record, rate);
    state.coefficient = k.sectionCoefficient;
    LfoWeights<L> lfo(channels, state, k, !continues);
    if (tinyStates(s)) {
        CorePipeline<L, true> pipe{s, lfo, k};
        runCorePipeline<L, true, store, loop>(pipe, inputs, outputs, count);
    } else {
        CorePipeline<L, false> pipe{s, lfo, k};
        runCorePipeline<L, false, store, loop>(pipe, inputs, outputs, count);
    }
    s.store(state);
    lfo.store(state);
}

// The oversampled path's part of a LaneState, taken into local values.
template <class L>
struct OversamplingState {
    using Double = typename L::Double;

    Double previous, up0, up1, down0, down1, down2;

    explicit OversamplingState(const LaneState<L>& s)
        : previous(s.previous), up0(s.up0), up1(s.up1), down0(s.down0), down1(s.down1), down2(s.down2)
    {
    }

    void store(LaneState<L>& s) const
    {
        s.previous = previous;
        s.up0 = up0;
        s.up1 = up1;
        s.down0 = down0;
        s.down1 = down1;
        s.down2 = down2;
    }
};

// One chunk of at most kMaxChunk samples, four times oversampled: each
// sample is stepped up into four sub-samples, which run through the core at
// rate4 and are decimated back into one output sample. Sub-sample m is
// stepped up one step before the core takes it and decimated one step after
// the core gives it, so the upsampler and decimator also work beside the core.
// A chunk that goes on with one begun by an earlier piece of the same call
// (wrap false) leaves the phase as that one left it.
template <class L, bool tiny, ChannelProcessor::Store store>
void runOversampledChunk(LaneState<L>& state, Channels<L> channels, CoreState<L>& s, OversamplingState<L>& o,
                         const float* const* inputs, float* const* outputs, int n, const ProgramRecord& record,
                         float rate4, bool wrap) noexcept
{
    using Double = typename L::Double;
    using Float = typename L::Float;
    constexpr int kFactor = ChannelProcessor::kOversampling;
    constexpr int kDepth = CorePipeline<L, tiny>::kDepth;
    const Double upCoefficient = L::all(channels[0]->upsampler.filter.coefficient);
    const Double downCoefficient = L::all(channels[0]->decimator.filter.coefficient);
    const Double quarter = L::all(1.0 / kFactor);

    const CoreConstants<L> k(channels, record, rate4);
    state.coefficient = k.sectionCoefficient;
    LfoWeights<L> lfo(channels, state, k, wrap);
    const int subs = kFactor * n;
    CorePipeline<L, tiny> pipe{s, lfo, k};

    Double stepUp{};
    Float sub{};
    Double subWide{};
    Float core{};
    // The upsampler's sub-sample u, which starts a new input sample every
    // four; then the decimator's sub-sample d, which ends an output sample.
    const auto upsample = [&](int u) {
        if (u % kFactor == 0)
            stepUp = L::widen(L::narrow((L::widen(L::load(inputs, u / kFactor)) - o.previous) * quarter));
        section<L>(o.up0, o.previous, upCoefficient);
        sub = section<L>(o.up1, o.up0, upCoefficient);
        subWide = o.up1;
        o.previous = L::widen(L::narrow(o.previous + stepUp));
    };
    const auto decimate = [&](int d) {
        section<L>(o.down0, L::widen(core), downCoefficient);
        section<L>(o.down1, o.down0, downCoefficient);
        const Float y = section<L>(o.down2, o.down1, downCoefficient);
        if (d % kFactor == kFactor - 1)
            storeSample<L, store>(y, outputs, d / kFactor);
    };
    // Step m: decimate sub-sample m - kDepth - 1, run the core on m (giving
    // m - kDepth), step up m + 1.
    const auto guardedStep = [&](int m) {
        if (m - kDepth - 1 >= 0 && m - kDepth - 1 < subs)
            decimate(m - kDepth - 1);
        core = pipe.step(m, subs, sub, subWide);
        if (m + 1 < subs)
            upsample(m + 1);
    };

    upsample(0);
    int m = 0;
    for (; m <= kDepth && m < subs - 1; ++m)
        guardedStep(m);
    for (; m < subs - 1; ++m) {
        decimate(m - kDepth - 1);
        core = pipe.template steps<0, kDepth>(sub, subWide);
        upsample(m + 1);
    }
    for (; m <= subs + kDepth; ++m)
        guardedStep(m);
    lfo.store(state);
}

// Four times oversampled, in chunks of at most kMaxChunk samples; the core's
// raw values are read at the start of every chunk. A run that continues a
// call handed on in pieces, chunkDone samples into one of its chunks, first
// finishes that chunk.
template <class L, ChannelProcessor::Store store>
void runOversampledLanes(LaneState<L>& state, Channels<L> channels, const float* const* inputs,
                         float* const* outputs, int count, const ProgramRecord& record, float sampleRate,
                         int chunkDone = 0) noexcept
{
    if (count <= 0)
        return;
    const float rate4 = static_cast<float>(static_cast<double>(sampleRate) * ChannelProcessor::kOversampling);
    CoreState<L> s(state);
    OversamplingState<L> o(state);
    for (int start = 0, n = 0; start < count; start += n) {
        const int room = start == 0 ? ChannelProcessor::kMaxChunk - chunkDone : ChannelProcessor::kMaxChunk;
        const bool wrap = start > 0 || chunkDone == 0;
        n = count - start < room ? count - start : room;
        const float* chunkInputs[L::kWidth];
        float* chunkOutputs[L::kWidth];
        for (int l = 0; l < L::kWidth; ++l) {
            chunkInputs[l] = inputs[l] + start;
            chunkOutputs[l] = outputs[l] + start;
        }
        if (tinyStates(s))
            runOversampledChunk<L, true, store>(state, channels, s, o, chunkInputs, chunkOutputs, n, record, rate4,
                                                wrap);
        else
            runOversampledChunk<L, false, store>(state, channels, s, o, chunkInputs, chunkOutputs, n, record,
                                                 rate4, wrap);
    }
    s.store(state);
    o.store(state);
}

} // namespace morvanta::kernel
