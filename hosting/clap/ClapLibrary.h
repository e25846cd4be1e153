// A CLAP plug-in file loaded as a host loads it: the library, its exported
// clap_entry record, init with the file's path, the plug-in factory, and
// deinit before the library is unloaded.
#pragma once

#include "DynamicLibrary.h"
#include "PluginCaller.h"
#include "clap/ClapAbi.h"

#include <string>

namespace morvanta {

class ClapLibrary {
public:
    // Loads the file and finds clap_entry; calls nothing yet.
    explicit ClapLibrary(const std::string& path, PluginCaller& caller = PluginCaller::direct());
    // deinit as often as init succeeded, then unloads.
    ~ClapLibrary();
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    const std::string& path() const { return filePath; }
    bool loaded() const { return library.loaded(); }
    // Null when the file does not load or exports no clap_entry.
    const clap::PluginEntry* entry() const { return entryRecord; }

    // The entry's functions, through the caller.
    bool init();
    void deinit();
    const void* factory(const char* id) const;
    // The plug-in factory, or null.
    const clap::PluginFactory* pluginFactory() const
    {
        return static_cast<const clap::PluginFactory*>(factory(clap::kPluginFactoryId));
    }

    PluginCaller& caller() const { return calls; }

private:
    std::string filePath;
    DynamicLibrary library;
    const clap::PluginEntry* entryRecord = nullptr;
    PluginCaller& calls;
    int initialised = 0;
};

} // namespace morvanta
