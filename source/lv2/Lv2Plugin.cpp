/*
 * Keeps the buffer pointers a host connects and puts them to use in run. There the connected
 * control values become raw values in the core first, so that they hold for the whole block, and
 * then the core processes the audio channels.
 */
#include "Lv2Plugin.h"

#include <new>

namespace morvanta {

Lv2Plugin* Lv2Plugin::create(double sampleRate) noexcept
{
    if (!StereoEngine::takesSampleRate(sampleRate))
        return nullptr;
    auto* plugin = new (std::nothrow) Lv2Plugin;
    if (plugin && !plugin->core.setSampleRate(sampleRate)) {
        delete plugin;
        return nullptr;
    }
    return plugin;
}

void Lv2Plugin::connect(std::uint32_t port, void* data) noexcept
{
    // The control ports come first, so their port number is also the parameter's index.
    if (port < kNumParameters)
        controls[port] = static_cast<const float*>(data);
    else if (port == kInputLeft || port == kInputRight)
        channels.in32[port - kInputLeft] = static_cast<const float*>(data);
    else if (port == kOutputLeft || port == kOutputRight)
        channels.out32[port - kOutputLeft] = static_cast<float*>(data);
}

void Lv2Plugin::activate() noexcept { core.reset(); }

void Lv2Plugin::run(std::uint32_t count) noexcept
{
    for (int i = 0; i < kNumParameters; ++i)
        if (controls[i])
            core.setPortValue(i, *controls[i]);
    core.process(channels, count, nullptr);
}

} // namespace morvanta
