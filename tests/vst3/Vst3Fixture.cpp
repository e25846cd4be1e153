/*
 * Function statics load the module and read its class ID on first call.
 */
#include "Vst3Effect.h"

const Vst3Module& builtModule()
{
    static const Vst3Module module(MORVANTA_VST3_BUNDLE_PATH);
    return module;
}

const vst3::Uid& effectClassId()
{
    static const vst3::Uid id = firstClassId(builtModule());
    return id;
}
