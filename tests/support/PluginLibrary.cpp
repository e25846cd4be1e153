/*
 * Loads a plug-in library with dlopen, finds its entry point by name and wraps the AEffect it
 * returns. A failed load shows as a null handle, which symbol() and entry() pass on as null until
 * the HostedEffect constructor turns it into an exception. The library must outlive its effects,
 * because their function pointers lead into its code.
 */
#include "PluginLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

// RTLD_NOW makes an unresolved symbol fail the load here, not a later call.
PluginLibrary::PluginLibrary(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

PluginLibrary::~PluginLibrary()
{
    if (handle)
        dlclose(handle);
}

void* PluginLibrary::symbol(const char* name) const { return handle ? dlsym(handle, name) : nullptr; }

PluginLibrary::EntryPoint PluginLibrary::entry(const char* name) const
{
    return reinterpret_cast<EntryPoint>(symbol(name));
}

const char* PluginLibrary::builtPath() { return MORVANTA_PLUGIN_PATH; }

VstIntPtr standardHostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

HostedEffect::HostedEffect(const PluginLibrary& library, audioMasterCallback callback)
{
    PluginLibrary::EntryPoint entry = library.entry();
    if (!entry)
        throw std::runtime_error("no entry point");
    effect = entry(callback);
    if (!effect)
        throw std::runtime_error("the entry point returned null");
}

HostedEffect::~HostedEffect() { close(); }

// Clearing the pointer makes a second call, or the destructor after an explicit close, return 0
// without dispatching again.
VstIntPtr HostedEffect::close()
{
    if (!effect)
        return 0;
    const VstIntPtr answer = effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    effect = nullptr;
    return answer;
}

// Needs a live effect, so not after close() or release().
VstIntPtr HostedEffect::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void HostedEffect::processStereo(bool replacing, const float* left, const float* right, float* outLeft,
                                 float* outRight, VstInt32 frames) const
{
    // The cast is there because the effect's functions take non-const channel pointers.
    float* inputs[2] = {const_cast<float*>(left), const_cast<float*>(right)};
    float* outputs[2] = {outLeft, outRight};
    (replacing ? effect->processReplacing : effect->process)(effect, inputs, outputs, frames);
}
