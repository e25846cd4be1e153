// The Morvanta effect as an LV2 plug-in instance: the buffers the host has
// connected, over the plug-in layer that every format holds.
#pragma once

#include "Ports.h"
#include "plugin/PluginCore.h"

#include <cstdint>

namespace morvanta {

class Lv2Plugin {
public:
    // Null when sampleRate, as a float, is not positive and finite, or when
    // there is no memory for the instance.
    static Lv2Plugin* create(double sampleRate) noexcept;

    // Any pointer, null included, for any port; an unknown port is ignored.
    void connect(std::uint32_t port, void* data) noexcept;

    // Clears what switching the VST 2.x effect off clears.
    void activate() noexcept;

    // Takes the raw value of every connected control port, then processes
    // count frames of the connected audio buffers, in place or not. A control
    // port not connected keeps its last raw value (at first the parameter's
    // default). An output whose input is not connected hears silence; a
    // channel whose output is not connected is skipped.
    void run(std::uint32_t count) noexcept;

private:
    Lv2Plugin() = default;

    const float* controls[kNumParameters] = {};
    AudioChannels channels;
    PluginCore core;
};

} // namespace morvanta
