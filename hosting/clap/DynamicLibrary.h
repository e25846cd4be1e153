// A shared library loaded as a plug-in host loads it: dlopen on Linux,
// LoadLibrary on Windows, and its exported symbols by name. Unloaded when
// the object goes.
#pragma once

#include <string>

class DynamicLibrary {
public:
    explicit DynamicLibrary(const std::string& path);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool loaded() const { return handle != nullptr; }
    // Null when the library is not loaded or exports no such name.
    void* symbol(const char* name) const;

private:
    void* handle = nullptr;
};
