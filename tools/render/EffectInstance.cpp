#include "EffectInstance.h"

#include "RenderError.h"

#include <algorithm>
#include <array>

namespace {

// Answers the version question as a 2.4 host and every other request with
// 0, the answer for "not known".
VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

} // namespace

EffectInstance::EffectInstance(const EffectLibrary& library)
{
    effect = library.entryPoint()(hostCallback);
    if (!effect)
        throw RenderError(library.path() + ": the plug-in refused to start (its entry point returned null)");
    if (effect->magic != kEffectMagic) {
        // Nothing in a record without the magic can be trusted, not even its
        // dispatcher, so it is left alone.
        effect = nullptr;
        throw RenderError(library.path() + ": not a VST 2.x effect (the record has no VstP magic)");
    }
    dispatch(effOpen);
}

EffectInstance::~EffectInstance()
{
    if (!effect)
        return;
    stop();
    dispatch(effClose);
}

VstIntPtr EffectInstance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string EffectInstance::text(VstInt32 opcode, VstInt32 index) const
{
    // Far more room than any nominal text length: plug-ins that write past
    // the nominal 8 or 64 characters are common. The buffer starts cleared,
    // so a text the plug-in does not write reads as empty.
    std::array<char, 512> buffer{};
    dispatch(opcode, index, 0, buffer.data());
    buffer.back() = '\0';
    std::string result(buffer.data());
    // Control characters would garble a terminal.
    std::replace_if(result.begin(), result.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
    return result;
}

std::string EffectInstance::productString() const { return text(effGetProductString); }
std::string EffectInstance::vendorString() const { return text(effGetVendorString); }
std::string EffectInstance::effectName() const { return text(effGetEffectName); }
std::string EffectInstance::parameterName(int index) const { return text(effGetParamName, index); }
std::string EffectInstance::parameterLabel(int index) const { return text(effGetParamLabel, index); }
std::string EffectInstance::parameterDisplay(int index) const { return text(effGetParamDisplay, index); }
VstIntPtr EffectInstance::vendorVersion() const { return dispatch(effGetVendorVersion); }

void EffectInstance::start(float sampleRate, int blockSize)
{
    const bool replacing = (effect->flags & effFlagsCanReplacing) && effect->processReplacing;
    if (!replacing && !effect->process)
        throw RenderError("the plug-in has no process function");
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
    running = true;
}

void EffectInstance::process(float* const* inputs, float* const* outputs, int frames) const
{
    // The interface takes float** and promises nothing about const.
    float** in = const_cast<float**>(inputs);
    float** out = const_cast<float**>(outputs);
    if ((effect->flags & effFlagsCanReplacing) && effect->processReplacing) {
        effect->processReplacing(effect, in, out, frames);
        return;
    }
    for (int channel = 0; channel < effect->numOutputs; ++channel)
        std::fill_n(out[channel], frames, 0.0f);
    effect->process(effect, in, out, frames);
}

void EffectInstance::stop()
{
    if (!running)
        return;
    dispatch(effMainsChanged, 0, 0);
    running = false;
}
