/*
 * Loads the library and settles its entry point in the constructor, which throws if either step
 * fails, so a finished object has a non-null entry.
 */
#include "vst2/PluginLibrary.h"

namespace morvanta {

namespace vst2 {

PluginLibrary::PluginLibrary(const std::string& path) : library(path)
{
    if (!library.loaded())
        throw PluginError("cannot load the plug-in: " + library.error());
    // The order matters: main is tried only where VSTPluginMain is missing.
    for (const char* name : {"VSTPluginMain", "main"})
        if ((entry = exported(name)))
            return;
    throw PluginError(path + ": not a VST 2.x plug-in (it exports neither VSTPluginMain nor main)");
}

EntryPoint PluginLibrary::exported(const char* name) const
{
    return reinterpret_cast<EntryPoint>(library.symbol(name));
}

} // namespace vst2

} // namespace morvanta
