/*
 * Runs one channel through an envelope follower that scales an LFO, adds the smoothed result to
 * the input, then applies drive, saturation, DC removal and gain. modelBlock chooses the path:
 * raw[5] below 0.5 sends the block straight to core, otherwise the input is interpolated to four
 * times the rate, run through core and filtered back down. The state lives in ModelChannel and
 * carries over between calls, so blocks must be given in playing order.
 */
#include "ScalarModel.h"

#include <cmath>
#include <vector>

namespace {

float rounded(double x)
{
    volatile float f = static_cast<float>(x);
    return f;
}

// One-pole low-pass step: moves state towards x by the fraction c. The whole expression is worked
// in double and rounded once, which can differ in the last bit from separate float operations.
float section(float state, float x, float c) { return rounded(double(state) + (double(x) - double(state)) * double(c)); }

// Exponential curve that is 1 at the centre and doubles every 1/k of raw. With centre 0.75 and k
// 6, raw 0 gives 2^-4.5, about 0.0442.
float curve(float raw, float centre, double k) { return rounded(std::pow(2.0, (double(raw) - double(centre)) * k)); }

void core(ModelChannel& ch, bool replacing, const float* input, float* output, int count, const float raw[6],
          float rate)
{
    // The filter coefficient falls as the rate rises: 0.01 at 48000, a quarter of that when
    // oversampled. The cap at 0.9 takes effect below about 533 Hz.
    float c = rounded(480.0 / double(rate));
    if (double(c) > 0.9)
        c = 0.9f;
    const float drive = curve(raw[0], 0.2f, 13.0);
    const float rateHz = curve(raw[1], 0.75f, 6.0);
    const float depth = curve(raw[2], 0.9f, 10.0);
    const float offset = curve(raw[3], 0.9f, 10.0);
    const float gain = curve(raw[4], 0.75f, 6.0);
    // Phase advance for one 32-sample interval. At 48000 and rateHz 1 it is about 0.00419, and
    // 1500 intervals a second add up to one turn.
    const float increment = rounded(double(rateHz) * (double(201.056f) / double(rate)));

    // Wraps once per block, by five full turns at a time, so the cosine hardly changes: 4.0
    // becomes about -27.416. Within a block the phase may run past the limit.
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
        // Every 32 samples a new target is set and step is chosen so that the ramp gets there in
        // 32 additions. The countdown is kept in the channel, so an interval can span two blocks.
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
        // The smoother takes the ramp before it advances; swapping these two lines would shift the
        // modulation by one sample.
        ch.smoother = section(ch.smoother, ch.ramp, c);
        ch.ramp = rounded(double(ch.ramp) + double(ch.step));
        const float u = rounded(double(ch.smoother) + double(x));
        const float y = rounded(double(drive) * double(u));
        // Equals |y| / (|y| + 1), so a magnitude of 1 gives 0.5 and the result stays at or below
        // 1. The sign is taken from the sign bit, which keeps -0.0 negative.
        const float m = rounded(1.0 - 1.0 / (std::fabs(double(y)) + 1.0));
        const float sat = std::signbit(y) ? -m : m;
        ch.dc[0] = section(ch.dc[0], sat, c);
        ch.dc[1] = section(ch.dc[1], ch.dc[0], c);
        ch.dc[2] = section(ch.dc[2], ch.dc[1], c);
        // Subtracting the output of three cascaded low-passes leaves a high-pass, which removes
        // the DC offset.
        const float r = rounded(double(sat) - double(ch.dc[2]));
        const float result = rounded(double(gain) * double(r));
        output[i] = replacing ? result : rounded(double(output[i]) + double(result));
    }
}

} // namespace

void modelBlock(ModelChannel& channel, bool replacing, const float* input, float* output, int count,
                const float raw[6], float sampleRate)
{
    if (raw[5] < 0.5f) {
        core(channel, replacing, input, output, count, raw, sampleRate);
        return;
    }
    const float rate4 = rounded(double(sampleRate) * 4.0);
    std::vector<float> sub;
    for (int start = 0; start < count; start += 1024) {
        const int n = count - start < 1024 ? count - start : 1024;
        sub.assign(4 * n, 0.0f);
        for (int i = 0; i < n; ++i) {
            // A quarter of the way to the new input. The four sub-samples start at the previous
            // value and reach the input only after the last addition, up to rounding.
            const float step = rounded((double(input[start + i]) - double(channel.previous)) / 4.0);
            for (int k = 0; k < 4; ++k) {
                channel.up[0] = section(channel.up[0], channel.previous, 0.4f);
                channel.up[1] = section(channel.up[1], channel.up[0], 0.4f);
                sub[4 * i + k] = channel.up[1];
                channel.previous = rounded(double(channel.previous) + double(step));
            }
        }
        // Works in place, since core reads each input before it writes that output. It replaces
        // here even when the caller accumulates; the mixing follows the down filter.
        core(channel, true, sub.data(), sub.data(), 4 * n, raw, rate4);
        for (int j = 0; j < n; ++j) {
            // The three filters see all four sub-samples, but just the state after the fourth
            // becomes an output sample.
            for (int k = 0; k < 4; ++k) {
                channel.down[0] = section(channel.down[0], sub[4 * j + k], 0.5f);
                channel.down[1] = section(channel.down[1], channel.down[0], 0.5f);
                channel.down[2] = section(channel.down[2], channel.down[1], 0.5f);
            }
            float& y = output[start + j];
            y = replacing ? channel.down[2] : rounded(double(y) + double(channel.down[2]));
        }
    }
}

// Phase and countdown are left as they are, and so are finite ramp and oversampling states, so the
// next block does not start like a new channel.
void modelReset(ModelChannel& channel)
{
    channel.smoother = 0.0f;
    channel.env[0] = channel.env[1] = 0.0f;
    channel.dc[0] = channel.dc[1] = channel.dc[2] = 0.0f;
    // Non-finite ramp and oversampling states start again from zero.
    if (!std::isfinite(channel.ramp) || !std::isfinite(channel.step))
        channel.ramp = channel.step = 0.0f;
    const bool upFinite = std::isfinite(channel.previous) && std::isfinite(channel.up[0]) && std::isfinite(channel.up[1]);
    if (!upFinite)
        channel.previous = channel.up[0] = channel.up[1] = 0.0f;
    if (!(std::isfinite(channel.down[0]) && std::isfinite(channel.down[1]) && std::isfinite(channel.down[2])))
        channel.down[0] = channel.down[1] = channel.down[2] = 0.0f;
}
