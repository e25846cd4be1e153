/*
 * Takes one plug-in instance from creation through start, blocks and stop to closing. Before the
 * effect is created, started or given a block, its host is updated, because the effect may ask for
 * the rate, block size or time from inside the call. Creating and closing hold the library's
 * lifecycle lock; processing does not. The instance keeps only a reference to the library, which
 * must outlive it.
 */
#include "EffectInstance.h"

#include "RenderError.h"

#include <algorithm>

namespace morvanta {

namespace {

// Created and opened under the library's lifecycle lock, with host
// answering from the entry point on.
vst2::HostedEffect openedEffect(const EffectLibrary& library, EffectHost& host, double sampleRate, int blockSize)
{
    // Comes first because the entry point and effOpen can already call back into the host.
    host.setStream(sampleRate, blockSize);
    // Declared before effect, so if open() throws, the effect is destroyed with the lock still
    // held.
    const std::lock_guard<std::mutex> lock(library.lifecycle());
    vst2::HostedEffect effect(library.plugin(), host);
    effect.open();
    return effect;
}

} // namespace

EffectInstance::EffectInstance(const EffectLibrary& library, const vst2::Transport& transport, double sampleRate,
                               int blockSize)
    : library(library), host(transport), effect(openedEffect(library, host, sampleRate, blockSize))
{
}

// stop() runs first, since a running effect must be switched off before effClose. The lock is
// taken only for the closing.
EffectInstance::~EffectInstance()
{
    stop();
    const std::lock_guard<std::mutex> lock(library.lifecycle());
    effect.close();
}

std::string EffectInstance::productString() const { return effect.text(effGetProductString); }
std::string EffectInstance::vendorString() const { return effect.text(effGetVendorString); }
std::string EffectInstance::effectName() const { return effect.text(effGetEffectName); }
std::string EffectInstance::parameterName(int index) const { return effect.text(effGetParamName, index); }
std::string EffectInstance::parameterLabel(int index) const { return effect.text(effGetParamLabel, index); }
std::string EffectInstance::parameterDisplay(int index) const { return effect.text(effGetParamDisplay, index); }
VstIntPtr EffectInstance::vendorVersion() const { return effect.dispatch(effGetVendorVersion); }

// The memory belongs to the effect, so the bytes are copied out before another call can change
// them. A size of 0 or less or a null pointer throws, so the result is never empty.
std::vector<std::uint8_t> EffectInstance::chunk(bool bank) const
{
    void* data = nullptr;
    const VstIntPtr size = effect.getChunk(bank, data);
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
    effect.setChunk(bank, copy.data(), static_cast<VstIntPtr>(copy.size()));
}

// Read from the record on each call, so a delay the effect changes later is seen. An initialDelay
// of 256 gives 256, and -1 gives 0.
int EffectInstance::latency() const { return std::max(effect->initialDelay, 0); }

void EffectInstance::start(double sampleRate, int blockSize)
{
    // Refused before anything is switched on: without either function there would be nothing for
    // process() to call.
    if (!effect.canReplace() && !effect->process)
        throw RenderError(library.path() + ": the plug-in has no process function");
    host.setStream(sampleRate, blockSize);
    effect.setSampleRate(static_cast<float>(sampleRate));
    // Rate and block size are set while the effect is still off, so it can prepare its buffers for
    // them when switched on.
    effect.setBlockSize(blockSize);
    effect.setMainsOn(true);
    effect.startProcess();
    // Set last, so stop() only undoes a start that went all the way through.
    running = true;
}

void EffectInstance::process(float* const* inputs, float* const* outputs, int frames, std::int64_t position)
{
    // Set before the call, so an effect that asks for the time during the block gets the block's
    // own start.
    host.setPosition(position);
    effect.process(inputs, outputs, frames);
}

// Undoes start() in reverse order. The flag makes a second call do nothing, so the destructor can
// call this whether or not the render already has.
void EffectInstance::stop()
{
    if (!running)
        return;
    effect.stopProcess();
    effect.setMainsOn(false);
    running = false;
}

} // namespace morvanta
