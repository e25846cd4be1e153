/*
 * Runs a stereo signal through a row of effects, each with input and output buffers of its own.
 * start() checks the channel counts and allocates one link per effect, at the same index;
 * process() relies on both, so it must come after start(). The result is left in the last link's
 * outputs, where left() and right() find it.
 */
#include "EffectChain.h"

#include "RenderError.h"

#include <algorithm>

namespace morvanta {

namespace {

constexpr int kLargestChannelCount = 64;

// Gives "1 input", but "0 inputs" and "2 inputs".
std::string counted(VstInt32 count, const std::string& noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

} // namespace

// One block of memory cut into channels: 2 channels of 512 frames make 1024 samples, with pointers
// to samples 0 and 512. The pointers survive a move, which keeps the vector's memory, but in a
// copy they would still point into the source.
EffectChain::Channels::Channels(int count, int frames) : samples(static_cast<std::size_t>(count) * frames)
{
    for (int channel = 0; channel < count; ++channel)
        pointers.push_back(samples.data() + static_cast<std::size_t>(channel) * frames);
}

EffectChain::EffectChain(const std::vector<const EffectLibrary*>& libraries, const vst2::Transport& transport,
                         double sampleRate, int blockSize)
{
    for (const EffectLibrary* library : libraries)
        effects.push_back(std::make_unique<EffectInstance>(*library, transport, sampleRate, blockSize));
}

void EffectChain::checkStereo() const
{
    const auto usable = [](VstInt32 count) { return count >= 2 && count <= kLargestChannelCount; };
    for (const auto& effect : effects) {
        const AEffect& record = effect->record();
        if (!usable(record.numInputs) || !usable(record.numOutputs))
            throw RenderError(effect->libraryPath() + ": the effect has " + counted(record.numInputs, "input") +
                              " and " + counted(record.numOutputs, "output") + "; rendering needs a stereo effect");
    }
}

void EffectChain::start(double sampleRate, int blockSize)
{
    // process() uses pointers 0 and 1 of every link without checking, so fewer than two channels
    // must be refused here.
    checkStereo();
    // Starting again replaces the old buffers, whose size may no longer match.
    links.clear();
    for (auto& effect : effects) {
        const AEffect& record = effect->record();
        links.push_back({Channels(record.numInputs, blockSize), Channels(record.numOutputs, blockSize)});
    }
    for (auto& effect : effects)
        effect->start(sampleRate, blockSize);
}

// frames may not exceed the block size given to start(), which is the length of each channel
// buffer.
void EffectChain::process(const float* left, const float* right, int frames, std::int64_t position)
{
    for (std::size_t i = 0; i < effects.size(); ++i) {
        Link& link = links[i];
        // The effect gets a copy, so whatever it writes into its inputs reaches neither the
        // caller's samples nor the previous effect's outputs.
        std::copy_n(left, frames, link.inputs.pointers[0]);
        std::copy_n(right, frames, link.inputs.pointers[1]);
        // The effect may have written into them.
        for (std::size_t channel = 2; channel < link.inputs.pointers.size(); ++channel)
            std::fill_n(link.inputs.pointers[channel], frames, 0.0f);
        effects[i]->process(link.inputs.pointers.data(), link.outputs.pointers.data(), frames, position);
        // From here left and right mean this effect's output, the input of the next one. Outputs
        // past the second are dropped.
        left = link.outputs.pointers[0];
        right = link.outputs.pointers[1];
    }
}

void EffectChain::stop()
{
    for (auto& effect : effects)
        effect->stop();
}

std::int64_t EffectChain::latency() const
{
    std::int64_t total = 0;
    for (const auto& effect : effects)
        total += effect->latency();
    return total;
}

// An effect's 0 or a negative size counts as unknownTail, and 1 means no tail. With unknownTail
// 44100, sizes of 0, 1 and 500 add up to 44100 + 0 + 500 = 44600.
std::int64_t EffectChain::tail(std::int64_t unknownTail) const
{
    std::int64_t total = 0;
    for (const auto& effect : effects) {
        const VstIntPtr frames = effect->tailSize();
        total += frames == 0 || frames < 0 ? unknownTail : frames == 1 ? 0 : frames;
    }
    return total;
}

} // namespace morvanta
