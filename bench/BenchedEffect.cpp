/*
 * Drives one hosted effect through its life: the constructor opens and checks it, start switches
 * it on, process and run feed it blocks, and the destructor switches it off again. What the
 * constructor learns, whether the effect can replace and whether it is Morvanta, decides later
 * which paths selectPath offers and what identity reports.
 */
#include "BenchedEffect.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace morvanta {

namespace {

std::string fourCharacters(VstInt32 id)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<std::uint32_t>(id) >> shift) & 0xFF);
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned they fail the second. Both ways they print as '?'.
        text += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return text;
}

} // namespace

BenchedEffect::BenchedEffect(const vst2::PluginLibrary& library) : effect(library)
{
    effect.open();
    // A throw from here on skips this class's destructor, but the already built effect member is
    // still destroyed.
    if (effect->numOutputs < 1 || effect->numInputs < 0)
        throw std::runtime_error(library.path() + ": the effect has no outputs");
    canReplace = effect.canReplace();
    if (!canReplace && !effect->process)
        throw std::runtime_error(library.path() + ": the effect has no process function");
    // The parameter count is tested before the name is asked for, so an effect with five or fewer
    // parameters is never queried for index 5.
    morvanta = effect->uniqueID == fourCharCode('M', 'R', 'V', 'N') && effect->numParams > kOversampleParameter &&
               effect.text(effGetParamName, kOversampleParameter) == "Oversample";
}

BenchedEffect::~BenchedEffect()
{
    // Runs before the effect member is destroyed, so the effect is switched off before it is
    // closed.
    if (started)
        effect.setMainsOn(false);
}

std::string BenchedEffect::identity() const
{
    std::string product = effect.text(effGetProductString);
    if (product.empty())
        product = effect.text(effGetEffectName);
    const std::string vendor = effect.text(effGetVendorString);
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
    // Rate and block size go first, so that the effect knows both when it is switched on.
    effect.setSampleRate(sampleRate);
    effect.setBlockSize(blockSize);
    effect.setMainsOn(true);
    started = true;
}

void BenchedEffect::process(ChannelBuffers& buffers, const float* left, const float* right, int frames)
{
    buffers.feed(left, right);
    effect.process(buffers.inputs(), buffers.outputs(), frames);
}

void BenchedEffect::run(ChannelBuffers& buffers, Feed& feed, long frames, int block, int changeEvery)
{
    // The ramp: 0.3 to 0.7 in 64 steps, again and again.
    constexpr int kRampSteps = 64;
    const float* left = nullptr;
    const float* right = nullptr;
    // Each pass processes a full block, which is why frames has to be a multiple of block.
    for (long done = 0; done < frames; done += block) {
        feed.next(static_cast<std::size_t>(block), left, right);
        if (changeEvery <= 0) {
            process(buffers, left, right, block);
            continue;
        }
        // The block is fed once; the calls below move through it by offset.
        buffers.feed(left, right);
        for (int at = 0; at < block; at += changeEvery) {
            // The step is a member, so the ramp carries on across blocks and runs. It advances
            // before use: a new effect first gets 0.3 + 0.4 / 64 = 0.30625, and after step 63
            // (0.69375) falls back to 0.3.
            rampStep = (rampStep + 1) % kRampSteps;
            effect.setParameter(0, 0.3f + 0.4f * static_cast<float>(rampStep) / kRampSteps);
            // The last call takes what is left: a block of 256 with changeEvery 100 is split into
            // 100, 100 and 56.
            effect.process(buffers.inputsFrom(at), buffers.outputsFrom(at), std::min(changeEvery, block - at));
        }
    }
}

} // namespace morvanta
