// What the factory says of the one plug-in it makes.
#pragma once

#include "ClapAbi.h"
#include "plugin/Identity.h"

namespace morvanta::clap {

inline constexpr const char* kPluginId = kClapId;

const ::clap::PluginDescriptor& descriptor() noexcept;

} // namespace morvanta::clap
