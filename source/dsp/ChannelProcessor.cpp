#include "ChannelProcessor.h"

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTenPi = 31.415926f;
constexpr float kPhaseScale = 201.056f;
constexpr float kMaxCoefficient = 0.9f;

// Beyond this many steps of 10 pi a phase is wrapped with fmod instead.
constexpr double kMaxWrapSteps = 4096.0;

} // namespace

float sectionCoefficient(float rate)
{
    const float c = static_cast<float>(480.0 / static_cast<double>(rate));
    return static_cast<double>(c) > 0.9 ? kMaxCoefficient : c;
}

float wrapPhase(float phase)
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
                                    const ProgramRecord& record, float sampleRate) noexcept
{
    if (oversamplingOn(record.value(kOversample)))
        processOversampled(replacing, input, output, count, record, sampleRate);
    else if (replacing)
        runCore<Store::replace>(input, output, count, record, sampleRate);
    else
        runCore<Store::add>(input, output, count, record, sampleRate);
}

void ChannelProcessor::processOversampled(bool replacing, const float* input, float* output, int count,
                                          const ProgramRecord& record, float sampleRate) noexcept
{
    if (count <= 0)
        return;
    const float rate4 = static_cast<float>(static_cast<double>(sampleRate) * kOversampling);
    while (count > 0) {
        const int n = count < kMaxChunk ? count : kMaxChunk;
        upsampler.upsample(workBuffer.data(), input, n);
        runCore<Store::replace>(workBuffer.data(), workBuffer.data(), kOversampling * n, record, rate4);
        decimator.decimate(output, workBuffer.data(), n, replacing);
        input += n;
        output += n;
        count -= n;
    }
}

template <ChannelProcessor::Store store>
void ChannelProcessor::runCore(const float* input, float* output, int count, const ProgramRecord& record,
                               float rate) noexcept
{
    const float c = sectionCoefficient(rate);
    envelope.coefficient = c;
    dcTracker.coefficient = c;
    biasSmoother.coefficient = c;

    const double drive = mapped(kDrive, record.value(kDrive));
    const float rateHz = mapped(kLfoRate, record.value(kLfoRate));
    const double depth = mapped(kLfoDepth, record.value(kLfoDepth));
    const double offset = mapped(kLfoOffset, record.value(kLfoOffset));
    const double gain = mapped(kGain, record.value(kGain));
    const float increment =
        static_cast<float>(static_cast<double>(rateHz) * (static_cast<double>(kPhaseScale) / static_cast<double>(rate)));

    lfoPhase = wrapPhase(lfoPhase);

    for (int i = 0; i < count; ++i) {
        const float x = input[i];
        const double env = envelope.tick(std::fabs(x));

        if (updateCountdown == 0) {
            lfoPhase = static_cast<float>(static_cast<double>(lfoPhase) + static_cast<double>(increment));
            const float k = static_cast<float>(std::cos(static_cast<double>(lfoPhase)));
            updateCountdown = kUpdateInterval;
            const float p = static_cast<float>(depth * k);
            const float w = static_cast<float>(offset + p);
            const float target = static_cast<float>(env * w);
            biasStep = static_cast<float>((static_cast<double>(target) - static_cast<double>(biasRamp)) * 0.03125);
        }
        --updateCountdown;

        const float b = biasSmoother.tick(biasRamp);
        biasRamp = static_cast<float>(static_cast<double>(biasRamp) + static_cast<double>(biasStep));

        const float u = static_cast<float>(static_cast<double>(b) + static_cast<double>(x));
        const float y = static_cast<float>(drive * u);
        const float sat = saturate(y);
        const float d = dcTracker.tick(sat);
        const float r = static_cast<float>(static_cast<double>(sat) - static_cast<double>(d));
        const float result = static_cast<float>(gain * r);

        if constexpr (store == Store::replace)
            output[i] = result;
        else
            output[i] = static_cast<float>(static_cast<double>(output[i]) + static_cast<double>(result));
    }
}

template void ChannelProcessor::runCore<ChannelProcessor::Store::replace>(const float*, float*, int,
                                                                          const ProgramRecord&, float) noexcept;
template void ChannelProcessor::runCore<ChannelProcessor::Store::add>(const float*, float*, int,
                                                                      const ProgramRecord&, float) noexcept;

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
