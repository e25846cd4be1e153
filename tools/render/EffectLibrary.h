// A plug-in library as the renderer holds it: loaded once and shared by
// every instance of its effects, on any thread.
#pragma once

#include "vst2/PluginLibrary.h"

#include <mutex>
#include <string>

namespace morvanta {

class EffectLibrary {
public:
    // Throws vst2::PluginError when the library does not load or exports
    // no entry point.
    explicit EffectLibrary(const std::string& path) : library(path) {}

    const vst2::PluginLibrary& plugin() const { return library; }
    const std::string& path() const { return library.path(); }

    // Held while an instance is created, opened or closed: hosts do that on
    // one thread, and plug-ins may count on it.
    std::mutex& lifecycle() const { return lifecycleMutex; }

private:
    vst2::PluginLibrary library;
    mutable std::mutex lifecycleMutex;
};

} // namespace morvanta
