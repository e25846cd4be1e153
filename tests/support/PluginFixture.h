// The built plug-in library, loaded once for a test binary.
#pragma once

#include "support/PluginLibrary.h"

inline const PluginLibrary& builtPlugin()
{
    static const PluginLibrary library(PluginLibrary::builtPath());
    return library;
}
