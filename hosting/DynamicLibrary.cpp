/*
 * Loads a library with the platform's own loader and keeps its handle, on which everything else
 * depends: a null handle makes symbol() return null and leaves the destructor nothing to unload. A
 * failed load is kept as text instead of being thrown.
 */
#include "DynamicLibrary.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace morvanta {

#if defined(_WIN32)

DynamicLibrary::DynamicLibrary(const std::string& path) : libraryPath(path)
{
    handle = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
    if (!handle)
        loadError = "LoadLibrary failed with error " + std::to_string(GetLastError());
}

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

DynamicLibrary::DynamicLibrary(const std::string& path) : libraryPath(path)
{
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, from which a std::string must not be built; the path stands in
        // then.
        const char* why = dlerror();
        loadError = why ? why : path;
    }
}

DynamicLibrary::~DynamicLibrary()
{
    if (handle)
        dlclose(handle);
}

void* DynamicLibrary::symbol(const char* name) const { return handle ? dlsym(handle, name) : nullptr; }

#endif

} // namespace morvanta
