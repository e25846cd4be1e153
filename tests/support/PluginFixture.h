// The plug-in library built by this tree, loaded once for a test binary
// through the host library (hosting/vst2).
#pragma once

#include "vst2/HostedEffect.h"
#include "vst2/PluginLibrary.h"

inline const char* builtPluginPath() { return MORVANTA_PLUGIN_PATH; }

// Throws vst2::PluginError, which fails the test that first asks, when the
// library does not load.
inline const vst2::PluginLibrary& builtPlugin()
{
    static const vst2::PluginLibrary library(builtPluginPath());
    return library;
}
