// The effect's signal path for one channel: envelope follower, LFO-moved
// bias with ramp and smoother, drive, soft saturator, DC tracker and output
// gain, at the host rate or four times oversampled.
#pragma once

#include "CurveCache.h"
#include "Decimator.h"
#include "LfoSchedule.h"
#include "Lowpass.h"
#include "ProgramRecord.h"
#include "Upsampler.h"

#include <array>
#include <cstdint>
#include <limits>

namespace morvanta {

// On cache lines of its own, so that the processors of instances that run
// on different threads never share one.
class alignas(64) ChannelProcessor {
public:
    enum class Store { replace, add };

    // The LFO and envelope set a new bias target every kUpdateInterval
    // samples, which the ramp reaches in as many equal steps.
    static constexpr int kUpdateInterval = 32;
    static constexpr double kOneOverUpdateInterval = 1.0 / kUpdateInterval;
    static constexpr int kOversampling = 4;
    static constexpr int kMaxChunk = 1024;

    // Reads the oversampling switch once and runs the block at the host rate
    // or oversampled. output may be input. replacing overwrites output,
    // otherwise the results are added to it.
    //
    // A caller that hands one processing call over in pieces gives each
    // piece after the first the frames the call has run before it
    // (callFrames); the pieces then give the bits of the call made at once.
    // 0 starts a call.
    void processBlock(bool replacing, const float* input, float* output, int count, const ProgramRecord& record,
                      float sampleRate, std::int64_t callFrames = 0) noexcept;

    // The core over count samples taken at rate; the parameters and the rate
    // are read once, at the start, and the LFO phase wrapped unless the run
    // continues a call (continues).
    template <Store store>
    void runCore(const float* input, float* output, int count, const ProgramRecord& record, float rate,
                 bool continues = false) noexcept;

    // Clears the envelope, smoother and DC tracker; the LFO, its update grid,
    // the ramp and the oversampling state go on.
    void reset() noexcept;

    float lfoPhase = 0.0f;
    int updateCountdown = 0;
    float biasRamp = 0.0f;
    float biasStep = 0.0f;
    OnePole biasSmoother{0.01f};
    TwoPole envelope{0.01f};
    ThreePole dcTracker{0.01f};
    Upsampler upsampler;
    Decimator decimator;
    CurveCache curves;
    LfoSchedule lfoSchedule;
    // A chunk's input, when the output would overwrite it before it is read.
    std::array<float, kMaxChunk> chunkInput;

private:
    void processOversampled(bool replacing, const float* input, float* output, int count,
                            const ProgramRecord& record, float sampleRate, std::int64_t callFrames) noexcept;
};

// Pi as a float: the LFO phase runs in (pi - 10 pi, pi].
inline constexpr float kPi = 3.1415927f;

// Brings a phase above pi back into (pi - 10 pi, pi] by whole steps of 10 pi;
// a phase that is not finite starts again at 0.
float wrapOutlyingPhase(float phase);
inline float wrapPhase(float phase)
{
    return phase <= kPi && phase >= -std::numeric_limits<float>::max() ? phase : wrapOutlyingPhase(phase);
}

// sign(y) * (1 - 1 / (|y| + 1)), the difference rounded once.
float saturate(float y);

} // namespace morvanta
