#include "ChannelProcessor.h"

#include "FloatingPointMode.h"
#include "LaneKernel.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace morvanta {

namespace {

constexpr float kTenPi = 31.415926f;

// Beyond this many steps of 10 pi a phase is wrapped with fmod instead.
constexpr double kMaxWrapSteps = 4096.0;

// True when writing output overwrites input that is still to be read.
bool overwritesLaterInput(const float* input, const float* output, int count)
{
    const auto in = reinterpret_cast<std::uintptr_t>(input);
    const auto out = reinterpret_cast<std::uintptr_t>(output);
    return out > in && out < in + static_cast<std::uintptr_t>(count) * sizeof(float);
}

} // namespace

float wrapOutlyingPhase(float phase)
{
    if (!std::isfinite(phase))
        return 0.0f;
    if (!(phase > kPi))
        return phase;
    const double pi = kPi;
    const double tenPi = kTenPi;
    double p = phase;
    if ((p - pi) / tenPi <= kMaxWrapSteps) {
        while (p > pi)
            p -= tenPi;
    } else {
        const X87StatusGuard status;
        const double above = std::fmod(p - pi, tenPi);
        p = above == 0.0 ? pi : pi - tenPi + above;
    }
    return static_cast<float>(p);
}

float saturate(float y)
{
    const float m = static_cast<float>(1.0 - 1.0 / (std::fabs(static_cast<double>(y)) + 1.0));
    return std::copysign(m, y);
}

void ChannelProcessor::processBlock(bool replacing, const float* input, float* output, int count,
                                    const ProgramRecord& record, float sampleRate, std::int64_t callFrames) noexcept
{
    if (oversamplingOn(record.value(kOversample)))
        processOversampled(replacing, input, output, count, record, sampleRate, callFrames);
    else if (replacing)
        runCore<Store::replace>(input, output, count, record, sampleRate, callFrames > 0);
    else
        runCore<Store::add>(input, output, count, record, sampleRate, callFrames > 0);
}

// Chunk by chunk, so that a chunk whose output overlaps its input is first
// read whole, as if it were upsampled before any of it is decimated. The
// chunks count from the start of the call, so a piece that continues one
// first finishes the chunk the piece before it began.
void ChannelProcessor::processOversampled(bool replacing, const float* input, float* output, int count,
                                          const ProgramRecord& record, float sampleRate,
                                          std::int64_t callFrames) noexcept
{
    ChannelProcessor* const channels[1] = {this};
    auto state = kernel::LaneState<kernel::ScalarLane>::gather(channels);
    int chunkDone = static_cast<int>(callFrames % kMaxChunk);
    while (count > 0) {
        const int n = count < kMaxChunk - chunkDone ? count : kMaxChunk - chunkDone;
        const float* chunk = input;
        if (overwritesLaterInput(input, output, n)) {
            std::memmove(chunkInput.data(), input, static_cast<std::size_t>(n) * sizeof(float));
            chunk = chunkInput.data();
        }
        const float* const inputs[1] = {chunk};
        float* const outputs[1] = {output};
        if (replacing)
            kernel::runOversampledLanes<kernel::ScalarLane, Store::replace>(state, channels, inputs, outputs, n,
                                                                            record, sampleRate, chunkDone);
        else
            kernel::runOversampledLanes<kernel::ScalarLane, Store::add>(state, channels, inputs, outputs, n,
                                                                        record, sampleRate, chunkDone);
        chunkDone = 0;
        input += n;
        output += n;
        count -= n;
    }
    state.scatter(channels);
}

template <ChannelProcessor::Store store>
void ChannelProcessor::runCore(const float* input, float* output, int count, const ProgramRecord& record,
                               float rate, bool continues) noexcept
{
    ChannelProcessor* const channels[1] = {this};
    const float* const inputs[1] = {input};
    float* const outputs[1] = {output};
    auto state = kernel::LaneState<kernel::ScalarLane>::gather(channels);
    // The pipelined loop reads a few samples ahead of what it writes; an
    // output that overwrites input still to be read takes the plain loop.
    if (overwritesLaterInput(input, output, count))
        kernel::runCoreLanes<kernel::ScalarLane, store, kernel::CoreLoop::sampleBySample>(
            state, channels, inputs, outputs, count, record, rate, continues);
    else
        kernel::runCoreLanes<kernel::ScalarLane, store>(state, channels, inputs, outputs, count, record, rate,
                                                        continues);
    state.scatter(channels);
}

template void ChannelProcessor::runCore<ChannelProcessor::Store::replace>(const float*, float*, int,
                                                                          const ProgramRecord&, float, bool) noexcept;
template void ChannelProcessor::runCore<ChannelProcessor::Store::add>(const float*, float*, int,
                                                                      const ProgramRecord&, float, bool) noexcept;

void ChannelProcessor::reset() noexcept
{
    envelope.reset();
    biasSmoother.reset();
    dcTracker.reset();
    // A NaN or infinity that reached the ramp would otherwise stay for good.
    if (!std::isfinite(biasRamp) || !std::isfinite(biasStep)) {
        biasRamp = 0.0f;
        biasStep = 0.0f;
    }
    upsampler.clearIfNotFinite();
    decimator.clearIfNotFinite();
}

} // namespace morvanta
