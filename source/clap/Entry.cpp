// The library's one export, clap_entry, and the plug-in factory behind it.
#include "ClapPlugin.h"
#include "Descriptor.h"

#include <atomic>
#include <cstring>
#include <new>

#if defined(_WIN32)
// The module-definition file exports it (cmake/MorvantaClap.def).
#define CLAP_EXPORT
#else
#define CLAP_EXPORT __attribute__((visibility("default")))
#endif

namespace morvanta::clap {

namespace {

// How many times the host has initialised the library and not yet
// deinitialised it. The host never makes these calls at the same time as
// any other call into the library; the factory is there only in between.
std::atomic<int> initialisations{0};

bool CLAP_CALL entryInit(const char*)
{
    initialisations.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void CLAP_CALL entryDeinit()
{
    if (initialisations.load(std::memory_order_relaxed) > 0)
        initialisations.fetch_sub(1, std::memory_order_relaxed);
}

std::uint32_t CLAP_CALL pluginCount(const abi::PluginFactory*) { return 1; }

const abi::PluginDescriptor* CLAP_CALL pluginDescriptor(const abi::PluginFactory*, std::uint32_t index)
{
    return index == 0 ? &descriptor() : nullptr;
}

// The whole id must match: a known id with more text after it is another.
const abi::Plugin* CLAP_CALL createPlugin(const abi::PluginFactory*, const abi::Host* host, const char* id)
{
    if (!host || host->clap_version.major < 1 || !id || std::strcmp(id, kPluginId) != 0)
        return nullptr;
    auto* plugin = new (std::nothrow) ClapPlugin(host);
    return plugin ? plugin->record() : nullptr;
}

constexpr abi::PluginFactory kFactory{pluginCount, pluginDescriptor, createPlugin};

const void* CLAP_CALL entryFactory(const char* id)
{
    if (initialisations.load(std::memory_order_relaxed) == 0 || !id ||
        std::strcmp(id, abi::kPluginFactoryId) != 0)
        return nullptr;
    return &kFactory;
}

} // namespace

} // namespace morvanta::clap

extern "C" CLAP_EXPORT const clap::PluginEntry clap_entry{clap::kVersion, morvanta::clap::entryInit,
                                                          morvanta::clap::entryDeinit,
                                                          morvanta::clap::entryFactory};
