/*
 * Wraps the platform's loader behind one handle. A failed load leaves it null, and then symbol()
 * answers null and the destructor releases nothing.
 */
#include "DynamicLibrary.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#if defined(_WIN32)

DynamicLibrary::DynamicLibrary(const std::string& path) : handle(LoadLibraryA(path.c_str())) {}

DynamicLibrary::~DynamicLibrary()
{
    if (handle)
        FreeLibrary(static_cast<HMODULE>(handle));
}

void* DynamicLibrary::symbol(const char* name) const
{
    return handle ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name)) : nullptr;
}

#else

// RTLD_NOW makes unresolved symbols fail the load here, not at a later call.
DynamicLibrary::DynamicLibrary(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

DynamicLibrary::~DynamicLibrary()
{
    if (handle)
        dlclose(handle);
}

void* DynamicLibrary::symbol(const char* name) const { return handle ? dlsym(handle, name) : nullptr; }

#endif
