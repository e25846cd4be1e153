// The LV2 plug-in's identity and ports: the six parameters first, each at
// its index in the parameter table, then the audio inputs and outputs. What
// a control port shows follows from the table's display kind and label.
#pragma once

#include "dsp/Parameters.h"
#include "plugin/Identity.h"

#include <cstdint>

inline constexpr const char* kPluginUri = kLv2Uri;
inline constexpr const char* kPluginName = kProductName;
inline constexpr const char* kPluginMaker = kVendorName;

enum PortIndex : std::uint32_t {
    kInputLeft = kNumParameters,
    kInputRight,
    kOutputLeft,
    kOutputRight,
    kNumPorts
};

// decibels: the working quantity in dB; factor: the working quantity itself
// (a rate in Hz or a plain factor); toggle: 0 or 1.
enum class PortKind { decibels, factor, toggle };

constexpr PortKind portKind(int index)
{
    switch (kParameters[index].display) {
    case Display::decibels:
        return PortKind::decibels;
    case Display::number:
        return PortKind::factor;
    case Display::onOff:
        break;
    }
    return PortKind::toggle;
}
