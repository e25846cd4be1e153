// The render loop: input blocks through the chain into the output file,
// then the chain's tail, with its latency taken out of the output.
#pragma once

#include "SignalStats.h"

#include <cstdint>

namespace morvanta {

class EffectChain;
class InputFile;
class InterruptWatch;
class OutputFile;
class Progress;

struct RenderSettings {
    int blockSize = 512;
    double tailSeconds = 0.0; // for each effect that does not know its tail
    bool latencyCompensation = true;
};

struct RenderResult {
    std::int64_t frames = 0;     // read from the input
    std::int64_t tailFrames = 0; // written after them
    std::int64_t latency = 0;    // frames, as the chain reported it
    SignalStats input;
    SignalStats output;
};

// Reads blocks of blockSize frames and feeds a mono input to both of the
// chain's inputs. After the input, silence: the chain's tail, and as many
// frames as its latency when that is compensated; then the latency's
// frames are dropped from the start of the output, so that it lines up
// with the input. The latency counted is the one the chain reports once it
// has processed its first block (effects often settle it only then).
//
// Every block is blockSize frames but the last, and a block in which the
// input ends before the chain has processed its first block. The chain
// must have been started with blockSize. Throws Interrupted when a signal
// arrives.
RenderResult render(InputFile& input, EffectChain& chain, OutputFile& output, const RenderSettings& settings,
                    Progress& progress, const InterruptWatch& interrupts);

} // namespace morvanta
