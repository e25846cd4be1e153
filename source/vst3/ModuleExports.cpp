// What the module exports, and nothing else (cmake/MorvantaVst3.map on Linux,
// cmake/MorvantaVst3.def on Windows): the factory, and the module's entry
// and exit, which hosts call around everything else. The module keeps no
// state of its own outside its objects, so entry and exit, however often a
// host calls them, have nothing to set up or tear down.
#include "ClassId.h"
#include "Vst3Plugin.h"
#include "abi/ClassFactory.h"

#if defined(_WIN32)
#define VST3_EXPORT
#else
#define VST3_EXPORT __attribute__((visibility("default")))
#endif

namespace morvanta::vst3 {
namespace {

// The module's one class. Not distributable (no class flags): the processor
// and the controller are one object.
constexpr ClassDescription kMorvanta{
    kMorvantaClassId, kVendorName, kProductName, "Audio Module Class", "Fx|Distortion", MORVANTA_VERSION, 0,
    Vst3Plugin::create};

} // namespace
} // namespace morvanta::vst3

extern "C" {

// Each call hands the caller a reference to the module's one factory.
VST3_EXPORT vst3::IPluginFactory* GetPluginFactory()
{
    static vst3::ClassFactory factory(vst3::kMorvanta);
    return factory.acquire();
}

#if defined(_WIN32)
VST3_EXPORT bool InitDll() { return true; }
VST3_EXPORT bool ExitDll() { return true; }
#else
VST3_EXPORT bool ModuleEntry(void* /*handle*/) { return true; }
VST3_EXPORT bool ModuleExit() { return true; }
#endif
}
