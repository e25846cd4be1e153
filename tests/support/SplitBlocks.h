// What a VST 2.x host does with blocks that carry parameter changes: each
// block is split at its changes' frames (clamped into the block and to no
// earlier than the change before; a frame past the end applies after the
// block), with setParameter between the pieces. The reference that the
// formats' timed changes are compared with.
#pragma once

#include "support/PluginFixture.h"

#include <algorithm>
#include <vector>

// Blocks of Block (frames, changes) one after the other from frame 0 of
// the buffers; frame and value name the Change members that hold a
// change's frame and raw value.
template <class Block, class Change>
void processSplitBlocks(vst2::HostedEffect& effect, const float* inLeft, const float* inRight, float* outLeft,
                        float* outRight, const std::vector<Block>& blocks, int Change::*frame, float Change::*value)
{
    int start = 0;
    for (const Block& block : blocks) {
        int done = 0;
        const auto piece = [&](int to) {
            if (to > done)
                effect.processStereo(true, inLeft + start + done, inRight + start + done, outLeft + start + done,
                                     outRight + start + done, to - done);
            done = std::max(done, to);
        };
        for (const Change& change : block.changes) {
            piece(std::clamp(change.*frame, done, block.frames));
            effect.setParameter(change.index, change.*value);
        }
        piece(block.frames);
        start += block.frames;
    }
}
