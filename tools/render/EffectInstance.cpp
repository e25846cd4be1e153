#include "EffectInstance.h"

#include "RenderError.h"

#include <algorithm>
#include <array>

EffectInstance::EffectInstance(const EffectLibrary& library, const Transport& transport, double sampleRate,
                               int blockSize)
    : library(library), host(transport)
{
    host.setStream(sampleRate, blockSize);
    const std::lock_guard<std::mutex> lock(library.lifecycle());
    {
        const EffectHost::Creation creation(host);
        effect = library.entryPoint()(EffectHost::callback);
    }
    if (!effect)
        throw RenderError(library.path() + ": the plug-in refused to start (its entry point returned null)");
    if (effect->magic != kEffectMagic) {
        // Nothing in a record without the magic can be trusted, not even its
        // dispatcher, so it is left alone.
        effect = nullptr;
        throw RenderError(library.path() + ": not a VST 2.x effect (the record has no VstP magic)");
    }
    host.attach(effect);
    dispatch(effOpen);
}

EffectInstance::~EffectInstance()
{
    if (!effect)
        return;
    stop();
    const std::lock_guard<std::mutex> lock(library.lifecycle());
    dispatch(effClose);
}

VstIntPtr EffectInstance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string EffectInstance::rawText(VstInt32 opcode, VstInt32 index) const
{
    // Far more room than any nominal text length: plug-ins that write past
    // the nominal 8 or 64 characters are common. The buffer starts cleared,
    // so a text the plug-in does not write reads as empty.
    std::array<char, 512> buffer{};
    dispatch(opcode, index, 0, buffer.data());
    buffer.back() = '\0';
    return buffer.data();
}

std::string EffectInstance::text(VstInt32 opcode, VstInt32 index) const
{
    std::string result = rawText(opcode, index);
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

int EffectInstance::program() const { return static_cast<int>(dispatch(effGetProgram)); }

void EffectInstance::setProgram(int index) const
{
    dispatch(effBeginSetProgram);
    dispatch(effSetProgram, 0, index);
    dispatch(effEndSetProgram);
}

std::string EffectInstance::programName() const { return rawText(effGetProgramName); }

void EffectInstance::setProgramName(const std::string& name) const
{
    // At most the nominal 24 characters, which every effect has room for.
    std::array<char, kVstMaxProgNameLen + 1> text{};
    name.copy(text.data(), kVstMaxProgNameLen);
    dispatch(effSetProgramName, 0, 0, text.data());
}

std::vector<std::uint8_t> EffectInstance::chunk(bool bank) const
{
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, bank ? 0 : 1, 0, &data);
    if (size <= 0 || !data)
        throw RenderError(library.path() + ": the effect gave no state to save (effGetChunk answered " +
                          std::to_string(size) + ")");
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

void EffectInstance::setChunk(bool bank, const std::vector<std::uint8_t>& data) const
{
    // The effect may keep the pointer until its next call; it is not told
    // the memory is const.
    std::vector<std::uint8_t> copy(data);
    dispatch(effBeginSetProgram);
    dispatch(effSetChunk, bank ? 0 : 1, static_cast<VstIntPtr>(copy.size()), copy.data());
    dispatch(effEndSetProgram);
}

int EffectInstance::latency() const { return std::max(effect->initialDelay, 0); }

VstIntPtr EffectInstance::tailSize() const { return dispatch(effGetTailSize); }

void EffectInstance::start(double sampleRate, int blockSize)
{
    const bool replacing = (effect->flags & effFlagsCanReplacing) && effect->processReplacing;
    if (!replacing && !effect->process)
        throw RenderError(library.path() + ": the plug-in has no process function");
    host.setStream(sampleRate, blockSize);
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
    running = true;
}

void EffectInstance::process(float* const* inputs, float* const* outputs, int frames, std::int64_t position)
{
    host.setPosition(position);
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
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
    running = false;
}
