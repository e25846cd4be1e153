// A VST 2.x effect library loaded as a host loads it: dlopen (LoadLibrary on
// Windows), then the exported entry point, "VSTPluginMain" or, for older
// effects, "main". Two libraries at different paths are two separate
// copies, even when they are builds of the same effect.
#pragma once

#include "host/AEffect.h"

#include <string>

class EffectLibrary {
public:
    using EntryPoint = AEffect*(VSTCALLBACK*)(audioMasterCallback);

    // Throws std::runtime_error when the library does not load or exports
    // neither name.
    explicit EffectLibrary(const std::string& path);
    ~EffectLibrary();
    EffectLibrary(const EffectLibrary&) = delete;
    EffectLibrary& operator=(const EffectLibrary&) = delete;

    const std::string& path() const { return libraryPath; }
    EntryPoint entryPoint() const { return entry; }

private:
    std::string libraryPath;
    void* handle = nullptr;
    EntryPoint entry = nullptr;
};
