// The library's entry point: one MorvantaEffect per call.
#include "MorvantaEffect.h"

#include "host/EntryPoint.h"

#include <new>

extern "C" VST_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster)
{
    // A missing callback, or one that answers 0 for its version, gets null before an effect is
    // allocated.
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    // A failed allocation gives null, which is passed on to the host.
    auto* effect = new (std::nothrow) MorvantaEffect(audioMaster);
    return effect ? effect->getAeffect() : nullptr;
}

VST_EXPORT_AS_MAIN(VSTPluginMain)
