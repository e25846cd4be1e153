// What the factory says of the one plug-in it makes.
#pragma once

#include "ClapAbi.h"
#include "plugin/Identity.h"

inline constexpr const char* kPluginId = kClapId;

const clap::PluginDescriptor& morvantaDescriptor() noexcept;
