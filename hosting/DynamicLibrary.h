// A library loaded into the process at run time, as a plug-in host loads
// one: dlopen with every symbol bound at once and none made visible to
// libraries loaded later (RTLD_NOW | RTLD_LOCAL), or LoadLibrary on Windows;
// unloaded when destroyed. It knows no plug-in format: each format's loader
// looks up its own entry point through symbol().
#pragma once

#include <string>

namespace morvanta {

class DynamicLibrary {
public:
    // Never throws: loaded() says whether the library is there, error() why
    // not. On Linux a path without a slash names a file in the current
    // directory, where dlopen would search the system's library path.
    explicit DynamicLibrary(const std::string& path);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // As given to the constructor.
    const std::string& path() const { return libraryPath; }
    bool loaded() const { return handle != nullptr; }
    // The loader's own words (dlerror's text, or LoadLibrary's error code)
    // when the library did not load; empty when it did.
    const std::string& error() const { return loadError; }

    // What the library exports under name; null when it exports nothing of
    // that name or is not loaded.
    void* symbol(const char* name) const;

private:
    std::string libraryPath;
    std::string loadError;
    void* handle = nullptr;
};

} // namespace morvanta
