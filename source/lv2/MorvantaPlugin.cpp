/*
 * Connects host buffers directly to a StereoEngine. The connected pointers are only stored until
 * run, which first maps the control values to raw values and sets them in the engine, then
 * processes the audio. An instance exists only with a sample rate the engine has accepted.
 */
#include "MorvantaPlugin.h"

#include "PortMapping.h"
#include "dsp/FloatingPointMode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

MorvantaPlugin* MorvantaPlugin::create(double sampleRate) noexcept
{
    if (!StereoEngine::takesSampleRate(sampleRate))
        return nullptr;
    auto* plugin = new (std::nothrow) MorvantaPlugin;
    if (plugin && !plugin->engine.setSampleRate(static_cast<float>(sampleRate))) {
        delete plugin;
        return nullptr;
    }
    return plugin;
}

void MorvantaPlugin::connect(std::uint32_t port, void* data) noexcept
{
    if (port < kNumParameters)
        controls[port] = static_cast<const float*>(data);
    else if (port == kInputLeft || port == kInputRight)
        inputs[port - kInputLeft] = static_cast<const float*>(data);
    else if (port == kOutputLeft || port == kOutputRight)
        outputs[port - kOutputLeft] = static_cast<float*>(data);
}

void MorvantaPlugin::activate() noexcept { engine.reset(); }

void MorvantaPlugin::readControls() noexcept
{
    // The mapping gives the same raw values whatever mode the host runs in.
    const ScopedFloatingPointMode mode;
    for (int i = 0; i < kNumParameters; ++i)
        if (controls[i])
            engine.setParameter(i, rawFromPortValue(i, *controls[i]));
}

void MorvantaPlugin::run(std::uint32_t count) noexcept
{
    readControls();
    const float* in[2] = {inputs[0], inputs[1]};
    float* out[2] = {outputs[0], outputs[1]};
    // The engine counts in int; a longer run goes in pieces, which continue
    // one call.
    constexpr std::uint32_t kLongestCall = std::numeric_limits<int>::max();
    // The test comes after the call, so a run of 0 frames still reaches the engine once. A count
    // of 3,000,000,000 makes two calls, of 2,147,483,647 and 852,516,353 frames, the second marked
    // as continuing the first.
    for (bool continuesCall = false;; continuesCall = true) {
        const std::uint32_t n = std::min(count, kLongestCall);
        engine.process(true, in, out, static_cast<int>(n), {}, continuesCall);
        count -= n;
        if (count == 0)
            return;
        // The local pointers move on, not the connected ones, which the next run needs unchanged.
        // A null pointer stays null.
        for (int channel = 0; channel < 2; ++channel) {
            if (in[channel])
                in[channel] += n;
            if (out[channel])
                out[channel] += n;
        }
    }
}
