#include "BenchedEffect.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace {

// Answers the version question as a 2.4 host and every other request with
// 0, the answer for "not known".
VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::string fourCharacters(VstInt32 id)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<std::uint32_t>(id) >> shift) & 0xFF);
        text += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return text;
}

} // namespace

BenchedEffect::BenchedEffect(const EffectLibrary& library)
{
    effect = library.entryPoint()(hostCallback);
    if (!effect)
        throw std::runtime_error(library.path() + ": the entry point returned null");
    if (effect->magic != kEffectMagic) {
        // Nothing in a record without the magic can be trusted, not even its
        // dispatcher.
        effect = nullptr;
        throw std::runtime_error(library.path() + ": not a VST 2.x effect (no VstP magic)");
    }
    dispatch(effOpen);
    if (effect->numOutputs < 1 || effect->numInputs < 0) {
        dispatch(effClose);
        throw std::runtime_error(library.path() + ": the effect has no outputs");
    }
    canReplace = (effect->flags & effFlagsCanReplacing) && effect->processReplacing;
    if (!canReplace && !effect->process) {
        dispatch(effClose);
        throw std::runtime_error(library.path() + ": the effect has no process function");
    }
    morvanta = effect->uniqueID == fourCharCode('M', 'R', 'V', 'N') && effect->numParams > kOversampleParameter &&
               text(effGetParamName, kOversampleParameter) == "Oversample";
}

BenchedEffect::~BenchedEffect()
{
    if (started)
        dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
}

VstIntPtr BenchedEffect::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string BenchedEffect::text(VstInt32 opcode, VstInt32 index) const
{
    // Far more room than any nominal length; effects that write past it
    // are common.
    std::array<char, 512> buffer{};
    dispatch(opcode, index, 0, buffer.data());
    buffer.back() = '\0';
    std::string result(buffer.data());
    std::replace_if(result.begin(), result.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
    return result;
}

std::string BenchedEffect::identity() const
{
    std::string product = text(effGetProductString);
    if (product.empty())
        product = text(effGetEffectName);
    const std::string vendor = text(effGetVendorString);
    return (product.empty() ? "?" : product) + ", " + (vendor.empty() ? "?" : vendor) + ", " +
           fourCharacters(effect->uniqueID) + ", " + std::to_string(effect->numInputs) + " in, " +
           std::to_string(effect->numOutputs) + " out" + (canReplace ? "" : ", process only");
}

bool BenchedEffect::selectPath(Path path)
{
    if (!morvanta)
        return path == Path::direct;
    setParameter(kOversampleParameter, path == Path::oversampled ? 1.0f : 0.0f);
    return true;
}

void BenchedEffect::start(float sampleRate, int blockSize)
{
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
    started = true;
}

void BenchedEffect::process(ChannelBuffers& buffers, const float* left, const float* right, int frames)
{
    buffers.feed(left, right);
    if (canReplace) {
        effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), frames);
        return;
    }
    for (int channel = 0; channel < buffers.numOutputs(); ++channel)
        std::fill_n(buffers.outputs()[channel], frames, 0.0f);
    effect->process(effect, buffers.inputs(), buffers.outputs(), frames);
}

void BenchedEffect::run(ChannelBuffers& buffers, Feed& feed, long frames, int block)
{
    const float* left = nullptr;
    const float* right = nullptr;
    for (long done = 0; done < frames; done += block) {
        feed.next(static_cast<std::size_t>(block), left, right);
        process(buffers, left, right, block);
    }
}
