// A VST 2.x plug-in library loaded as a host loads it: dlopen, then the
// exported entry point, "VSTPluginMain" or, for older plug-ins, "main".
// One library serves every instance of its effects, on any thread.
#pragma once

#include "host/AEffect.h"

#include <mutex>
#include <string>

class EffectLibrary {
public:
    using EntryPoint = AEffect*(VSTCALLBACK*)(audioMasterCallback);

    // Throws RenderError when the library does not load or exports neither name.
    explicit EffectLibrary(const std::string& path);
    ~EffectLibrary();
    EffectLibrary(const EffectLibrary&) = delete;
    EffectLibrary& operator=(const EffectLibrary&) = delete;

    const std::string& path() const { return libraryPath; }
    EntryPoint entryPoint() const { return entry; }

    // Held while an instance is created, opened or closed: hosts do that on
    // one thread, and plug-ins may count on it.
    std::mutex& lifecycle() const { return lifecycleMutex; }

private:
    std::string libraryPath;
    void* handle = nullptr;
    EntryPoint entry = nullptr;
    mutable std::mutex lifecycleMutex;
};
