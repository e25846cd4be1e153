// The bundle binary's one export: the descriptor of the plug-in, whose
// functions turn the host's calls into calls on a Lv2Plugin.
#include "Lv2Plugin.h"

#include <lv2/core/lv2.h>

using namespace morvanta;

namespace {

Lv2Plugin* plugin(LV2_Handle instance) { return static_cast<Lv2Plugin*>(instance); }

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const*)
{
    return Lv2Plugin::create(sampleRate);
}

void connectPort(LV2_Handle instance, uint32_t port, void* data) { plugin(instance)->connect(port, data); }

void activate(LV2_Handle instance) { plugin(instance)->activate(); }

void run(LV2_Handle instance, uint32_t sampleCount) { plugin(instance)->run(sampleCount); }

void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle instance) { delete plugin(instance); }

const void* extensionData(const char*) { return nullptr; }

constexpr LV2_Descriptor kDescriptor{kPluginUri, instantiate, connectPort, activate, run,
                                     deactivate, cleanup,     extensionData};

} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index == 0 ? &kDescriptor : nullptr;
}
