// The C side of one instance: its plug-in record, whose functions call the
// MorvantaClapPlugin in plugin_data, and the extension tables they hand out.
#pragma once

#include "ClapAbi.h"

class MorvantaClapPlugin;

// The record for plugin; desc is the factory's descriptor.
clap::Plugin makePluginRecord(MorvantaClapPlugin* plugin) noexcept;
