// A VST 2.x plug-in library as a host loads it: the library, then its
// exported entry point, "VSTPluginMain" or, for older plug-ins, "main". One
// library serves every instance of its effects, on any thread.
#pragma once

#include "DynamicLibrary.h"

#include "vst2/AEffect.h"

#include <stdexcept>
#include <string>

namespace morvanta {

namespace vst2 {

// Takes the host's callback and returns a new effect's record, or null.
using EntryPoint = AEffect*(VSTCALLBACK*)(audioMasterCallback);

// A plug-in that does not load or start, in the words a host shows its
// user: the library's path, a colon and what is wrong, or what the loader
// said.
struct PluginError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PluginLibrary {
public:
    // Throws PluginError when the library does not load or exports neither
    // name.
    explicit PluginLibrary(const std::string& path);
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const std::string& path() const { return library.path(); }
    // VSTPluginMain where the library exports it, otherwise main.
    EntryPoint entryPoint() const { return entry; }
    // The function exported under one of the two names alone, null when
    // there is none.
    EntryPoint exported(const char* name) const;

private:
    DynamicLibrary library;
    EntryPoint entry = nullptr;
};

} // namespace vst2

} // namespace morvanta
