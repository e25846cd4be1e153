// The library's entry point: one Vst2Plugin per call.
#include "Vst2Plugin.h"

#include "vst2/EntryPoint.h"

#include <new>

using namespace morvanta;

extern "C" VST_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster)
{
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    // From here the host owns the effect: its effClose call deletes the object, and with it the
    // record returned below.
    auto* effect = new (std::nothrow) Vst2Plugin(audioMaster);
    return effect ? effect->getAeffect() : nullptr;
}

VST_EXPORT_AS_MAIN(VSTPluginMain)
