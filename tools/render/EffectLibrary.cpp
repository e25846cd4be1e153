#include "EffectLibrary.h"

#include "RenderError.h"

#include <dlfcn.h>

EffectLibrary::EffectLibrary(const std::string& path) : libraryPath(path)
{
    // A name without a slash would make dlopen search the system's library
    // path; a plug-in path always means a file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw RenderError("cannot load the plug-in: " + std::string(why ? why : path));
    }
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* function = dlsym(handle, name)) {
            entry = reinterpret_cast<EntryPoint>(function);
            return;
        }
    }
    dlclose(handle);
    throw RenderError(path + ": not a VST 2.x plug-in (it exports neither VSTPluginMain nor main)");
}

EffectLibrary::~EffectLibrary() { dlclose(handle); }
