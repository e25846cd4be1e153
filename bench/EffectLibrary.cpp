/*
 * Loads a library by path and finds its entry point, with three small functions hiding the
 * platform differences. The object owns the handle from a successful construction until its
 * destructor unloads the library, so the entry point and effects created through it must not be
 * used after that.
 */
#include "EffectLibrary.h"

#include <stdexcept>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)
void* open(const std::string& path, std::string& error)
{
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module)
        error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(module);
}

void* lookUp(void* handle, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void close(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
void* open(const std::string& path, std::string& error)
{
    // A name without a slash would make dlopen search the system's library
    // path; a library given on the command line always means a file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes an unresolved function fail here rather than in the middle of a run.
    // RTLD_LOCAL keeps one library's symbols from serving others loaded later, such as another
    // build of the same effect.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        error = why ? why : "dlopen failed";
    }
    return handle;
}

void* lookUp(void* handle, const char* name) { return dlsym(handle, name); }

void close(void* handle) { dlclose(handle); }
#endif

} // namespace

EffectLibrary::EffectLibrary(const std::string& path) : libraryPath(path)
{
    std::string error;
    handle = open(path, error);
    if (!handle)
        throw std::runtime_error("cannot load " + path + ": " + error);
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* function = lookUp(handle, name)) {
            entry = reinterpret_cast<EntryPoint>(function);
            return;
        }
    }
    // A constructor that throws never reaches the destructor, so the handle has to be released
    // here.
    close(handle);
    throw std::runtime_error(path + " is not a VST 2.x effect: it exports neither VSTPluginMain nor main");
}

EffectLibrary::~EffectLibrary() { close(handle); }
