/*
 * Wraps the exported clap_entry record, passing its calls through the PluginCaller and counting
 * the inits that succeeded.
 */
#include "ClapLibrary.h"

namespace morvanta {

// The entry is looked up in the library member, so library must stay declared before entryRecord.
ClapLibrary::ClapLibrary(const std::string& path, PluginCaller& caller)
    : filePath(path), library(path),
      entryRecord(static_cast<const clap::PluginEntry*>(library.symbol("clap_entry"))), calls(caller)
{
}

ClapLibrary::~ClapLibrary()
{
    while (initialised > 0)
        deinit();
}

bool ClapLibrary::init()
{
    if (!entryRecord || !entryRecord->init)
        return false;
    const bool done = calls([&] { return entryRecord->init(filePath.c_str()); });
    initialised += done ? 1 : 0;
    return done;
}

void ClapLibrary::deinit()
{
    if (!entryRecord || !entryRecord->deinit)
        return;
    calls([&] {
        entryRecord->deinit();
        return 0;
    });
    // A deinit without a matching init still reaches the plug-in; only the count stops at 0.
    if (initialised > 0)
        --initialised;
}

const void* ClapLibrary::factory(const char* id) const
{
    if (!entryRecord || !entryRecord->get_factory)
        return nullptr;
    return calls([&] { return entryRecord->get_factory(id); });
}

} // namespace morvanta
