/*
 * Makes an effect by calling the library's entry point, checks the record and then speaks to it
 * through its dispatcher and function pointers. The record belongs to the effect, which frees it
 * on effClose, so the pointer is dropped as soon as that is sent. Everything but close() expects a
 * live record.
 */
#include "vst2/HostedEffect.h"

#include <algorithm>
#include <array>

namespace morvanta {

namespace vst2 {

namespace {

// Runs before a constructor finishes, so a throw here means no destructor and no effClose to a bad
// record.
AEffect* checked(const PluginLibrary& library, AEffect* effect)
{
    if (!effect)
        throw PluginError(library.path() + ": the plug-in refused to start (its entry point returned null)");
    if (effect->magic != kEffectMagic)
        throw PluginError(library.path() + ": not a VST 2.x effect (the record has no VstP magic)");
    return effect;
}

} // namespace

HostedEffect::HostedEffect(const PluginLibrary& library, audioMasterCallback callback)
    : effect(checked(library, library.entryPoint()(callback)))
{
}

HostedEffect::HostedEffect(const PluginLibrary& library, Host& host)
{
    {
        // Answers for this thread while the entry point runs. Leaving the block, also by a throw,
        // restores the previous host; from attach() on, the record's user field leads to this one.
        const Host::Creation creation(host);
        effect = checked(library, library.entryPoint()(Host::callback));
    }
    host.attach(effect);
}

VstIntPtr HostedEffect::close()
{
    // Null after an earlier close, a release or a move.
    if (!effect)
        return 0;
    const VstIntPtr answer = dispatch(effClose);
    effect = nullptr;
    return answer;
}

std::string HostedEffect::rawText(VstInt32 opcode, VstInt32 index) const
{
    std::array<char, 512> buffer{};
    dispatch(opcode, index, 0, buffer.data());
    // Ends a text that filled the whole buffer.
    buffer.back() = '\0';
    return buffer.data();
}

std::string HostedEffect::text(VstInt32 opcode, VstInt32 index) const
{
    std::string result = rawText(opcode, index);
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // without the cast.
    std::replace_if(result.begin(), result.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
    return result;
}

void HostedEffect::setProgram(VstInt32 index) const
{
    dispatch(effBeginSetProgram);
    dispatch(effSetProgram, 0, index);
    dispatch(effEndSetProgram);
}

void HostedEffect::setProgramName(const std::string& name) const
{
    // copy() adds no terminator; the zeroed extra byte supplies it, so a name of 30 characters
    // arrives as its first 24.
    std::array<char, kVstMaxProgNameLen + 1> text{};
    name.copy(text.data(), kVstMaxProgNameLen);
    dispatch(effSetProgramName, 0, 0, text.data());
}

void HostedEffect::setChunk(bool bank, void* data, VstIntPtr size) const
{
    dispatch(effBeginSetProgram);
    dispatch(effSetChunk, bank ? 0 : 1, size, data);
    dispatch(effEndSetProgram);
}

void HostedEffect::process(float* const* inputs, float* const* outputs, VstInt32 frames) const
{
    // The interface takes float** and promises nothing about const.
    float** in = const_cast<float**>(inputs);
    float** out = const_cast<float**>(outputs);
    if (canReplace()) {
        effect->processReplacing(effect, in, out, frames);
        return;
    }
    // process adds to the outputs, so old samples would otherwise be heard in the block.
    for (VstInt32 channel = 0; channel < effect->numOutputs; ++channel)
        std::fill_n(out[channel], frames, 0.0f);
    effect->process(effect, in, out, frames);
}

// Does not consult canReplace(): the caller must know that the chosen function exists.
void HostedEffect::processStereo(bool replacing, const float* left, const float* right, float* outLeft,
                                 float* outRight, VstInt32 frames) const
{
    float* inputs[2] = {const_cast<float*>(left), const_cast<float*>(right)};
    float* outputs[2] = {outLeft, outRight};
    (replacing ? effect->processReplacing : effect->process)(effect, inputs, outputs, frames);
}

} // namespace vst2

} // namespace morvanta
