// Effects in series: the first two outputs of each feed the first two
// inputs of the next. A render sees the chain as one stereo effect whose
// latency and tail are those of its effects added up.
#pragma once

#include "EffectInstance.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace morvanta {

class EffectChain {
public:
    // One new instance of each library's effect, in order, made for this
    // sample rate and block size (0 when not known yet).
    EffectChain(const std::vector<const EffectLibrary*>& libraries, const vst2::Transport& transport, double sampleRate,
                int blockSize);

    std::size_t size() const { return effects.size(); }
    // Position 0 is the first effect.
    EffectInstance& operator[](std::size_t position) { return *effects[position]; }
    const EffectInstance& operator[](std::size_t position) const { return *effects[position]; }

    // Throws RenderError unless every effect has from 2 to 64 inputs and
    // outputs.
    void checkStereo() const;

    // Starts every effect and sets up the buffers between them.
    void start(double sampleRate, int blockSize);
    // A stereo block through every effect in turn; the result stays in
    // left() and right() until the next call.
    void process(const float* left, const float* right, int frames, std::int64_t position);
    const float* left() const { return links.back().outputs.pointers[0]; }
    const float* right() const { return links.back().outputs.pointers[1]; }
    void stop();

    // The effects' latencies added up, in frames.
    std::int64_t latency() const;
    // The effects' tails added up, in frames; an effect that does not know
    // its own counts as unknownTail.
    std::int64_t tail(std::int64_t unknownTail) const;

private:
    // Channel buffers of one block, and the pointer arrays the effect takes.
    struct Channels {
        Channels(int count, int frames);
        std::vector<float> samples;
        std::vector<float*> pointers;
    };
    struct Link {
        Channels inputs;
        Channels outputs;
    };

    std::vector<std::unique_ptr<EffectInstance>> effects;
    std::vector<Link> links;
};

} // namespace morvanta
