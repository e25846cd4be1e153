// What the VST 2.x effect, Morvanta.so driven through its entry point, gives
// for the same input: the reference every VST3 render is compared with.
#pragma once

#include "dsp/Parameters.h"
#include "support/PluginFixture.h"
#include "support/SameSamples.h"
#include "support/SplitBlocks.h"
#include "support/TestSignals.h"

#include <algorithm>
#include <vector>

struct Stereo {
    std::vector<float> left, right;

    explicit Stereo(std::size_t frames = 0, float fill = 0.0f) : left(frames, fill), right(frames, fill) {}
    Stereo(std::vector<float> l, std::vector<float> r) : left(std::move(l)), right(std::move(r)) {}
    std::size_t size() const { return left.size(); }
};

inline Stereo testInput(std::size_t frames, unsigned seed) { return {noise(frames, seed), noise(frames, seed + 1, 0.3f)}; }

// A raw value set before or inside a render: at frame offset (clamped to
// the render) parameter index takes value.
struct RawChange {
    int offset;
    int index;
    float value;
};

// The VST 2.x effect at this rate, switched on, the values set, the input
// processed in one processReplacing call per piece between changes.
inline Stereo vst2Render(const Stereo& in, float rate, const std::vector<RawChange>& changes = {})
{
    vst2::HostedEffect effect(builtPlugin());
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    effect.dispatch(effMainsChanged, 0, 1);
    Stereo out(in.size());
    int done = 0;
    const int frames = static_cast<int>(in.size());
    for (const RawChange& change : changes) {
        const int at = std::clamp(change.offset, done, frames);
        if (at > done)
            effect.processStereo(true, in.left.data() + done, in.right.data() + done, out.left.data() + done,
                                 out.right.data() + done, at - done);
        done = at;
        effect.setParameter(change.index, change.value);
    }
    if (done < frames)
        effect.processStereo(true, in.left.data() + done, in.right.data() + done, out.left.data() + done,
                             out.right.data() + done, frames - done);
    return out;
}

// A host's block: its frames, and the changes in it at offsets from its
// start (an offset at or past the end applies after the block).
struct HostBlock {
    int frames;
    std::vector<RawChange> changes;
};

// The same over the blocks one after the other: a call per block, split at
// its changes.
inline Stereo vst2Render(const Stereo& in, float rate, const std::vector<HostBlock>& blocks)
{
    vst2::HostedEffect effect(builtPlugin());
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    effect.dispatch(effMainsChanged, 0, 1);
    Stereo out(in.size());
    processSplitBlocks(effect, in.left.data(), in.right.data(), out.left.data(), out.right.data(), blocks,
                       &RawChange::offset, &RawChange::value);
    return out;
}
