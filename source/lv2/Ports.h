// The LV2 plug-in's identity and ports: the six parameters first, each at
// its index in the parameter table, then the audio inputs and outputs. What
// a control port shows follows from the table's display kind and label
// (PortMapping.h's port kinds).
#pragma once

#include "dsp/Parameters.h"
#include "plugin/Identity.h"
#include "plugin/PortMapping.h"

#include <cstdint>

namespace morvanta {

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

} // namespace morvanta
