// A shared library loaded for as long as the object lives: dlopen on Linux,
// LoadLibrary on Windows. The only code of the VST3 host that depends on the
// platform's loader.
#pragma once

#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

class DynamicLibrary {
public:
    explicit DynamicLibrary(const std::string& path)
    {
#if defined(_WIN32)
        handle = LoadLibraryA(path.c_str());
        if (!handle)
            failure = "LoadLibrary failed with error " + std::to_string(GetLastError());
#else
        // As Ardour loads a module: local symbols; every symbol bound now,
        // so that a missing one shows here rather than on the first call.
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            failure = dlerror();
#endif
    }

    ~DynamicLibrary()
    {
        if (!handle)
            return;
#if defined(_WIN32)
        FreeLibrary(handle);
#else
        dlclose(handle);
#endif
    }

    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool loaded() const { return handle != nullptr; }
    const std::string& error() const { return failure; }

    // The handle the platform's loader gave (what a Linux module's
    // ModuleEntry receives).
    void* native() const { return reinterpret_cast<void*>(handle); }

    // The address of an exported symbol, or null.
    void* symbol(const char* name) const
    {
        if (!handle)
            return nullptr;
#if defined(_WIN32)
        return reinterpret_cast<void*>(GetProcAddress(handle, name));
#else
        return dlsym(handle, name);
#endif
    }

private:
#if defined(_WIN32)
    HMODULE handle = nullptr;
#else
    void* handle = nullptr;
#endif
    std::string failure;
};
