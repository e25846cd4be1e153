#include "ScalarModel.h"

#include <cmath>

namespace {

float rounded(double x)
{
    volatile float f = static_cast<float>(x);
    return f;
}

float section(float state, float x, float c) { return rounded(double(state) + (double(x) - double(state)) * double(c)); }

float curve(float raw, float centre, double k) { return rounded(std::pow(2.0, (double(raw) - double(centre)) * k)); }

void core(ModelChannel& ch, bool replacing, const float* input, float* output, int count, const float raw[6],
          float rate)
{
    float c = rounded(480.0 / double(rate));
    if (double(c) > 0.9)
        c = 0.9f;
    const float drive = curve(raw[0], 0.2f, 13.0);
    const float rateHz = curve(raw[1], 0.75f, 6.0);
    const float depth = curve(raw[2], 0.9f, 10.0);
    const float offset = curve(raw[3], 0.9f, 10.0);
    const float gain = curve(raw[4], 0.75f, 6.0);
    const float increment = rounded(double(rateHz) * (double(201.056f) / double(rate)));

    if (ch.phase > 3.1415927f) {
        double p = ch.phase;
        while (p > double(3.1415927f))
            p -= double(31.415926f);
        ch.phase = rounded(p);
    }

    for (int i = 0; i < count; ++i) {
        const float x = input[i];
        ch.env[0] = section(ch.env[0], std::fabs(x), c);
        ch.env[1] = section(ch.env[1], ch.env[0], c);
        if (ch.countdown == 0) {
            ch.phase = rounded(double(ch.phase) + double(increment));
            const float k = rounded(std::cos(double(ch.phase)));
            ch.countdown = 32;
            const float p = rounded(double(depth) * double(k));
            const float w = rounded(double(offset) + double(p));
            const float target = rounded(double(ch.env[1]) * double(w));
            ch.step = rounded((double(target) - double(ch.ramp)) / 32.0);
        }
        ch.countdown -= 1;
        ch.smoother = section(ch.smoother, ch.ramp, c);
        ch.ramp = rounded(double(ch.ramp) + double(ch.step));
        const float u = rounded(double(ch.smoother) + double(x));
        const float y = rounded(double(drive) * double(u));
        const float m = rounded(1.0 - 1.0 / (std::fabs(double(y)) + 1.0));
        const float sat = std::signbit(y) ? -m : m;
        ch.dc[0] = section(ch.dc[0], sat, c);
        ch.dc[1] = section(ch.dc[1], ch.dc[0], c);
        ch.dc[2] = section(ch.dc[2], ch.dc[1], c);
        const float r = rounded(double(sat) - double(ch.dc[2]));
        const float result = rounded(double(gain) * double(r));
        output[i] = replacing ? result : rounded(double(output[i]) + double(result));
    }
}

} // namespace

void modelBlock(ModelChannel& channel, bool replacing, const float* input, float* output, int count,
                const float raw[6], float sampleRate)
{
    core(channel, replacing, input, output, count, raw, sampleRate);
}

void modelReset(ModelChannel& channel)
{
    channel.smoother = 0.0f;
    channel.env[0] = channel.env[1] = 0.0f;
    channel.dc[0] = channel.dc[1] = channel.dc[2] = 0.0f;
}
