// What the factory says of the one plug-in it makes.
#pragma once

#include "ClapAbi.h"

inline constexpr char kPluginId[] = "com.ebbelund.morvanta";

const clap::PluginDescriptor& morvantaDescriptor() noexcept;
