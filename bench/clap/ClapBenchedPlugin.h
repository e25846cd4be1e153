// One Morvanta.clap instance driven as a CLAP host drives it for the bench:
// created through the file's factory, activated at the bench's rate,
// processing, then process calls over two channels of 32-bit audio, with
// parameter value events in the input list where a row asks for them.
// Everything a timed call uses is made beforehand.
#pragma once

#include "BenchSignals.h"
#include "ChannelBuffers.h"

#include "clap/ClapInstance.h"
#include "clap/ClapLibrary.h"

#include <vector>

namespace morvanta {

class ClapBenchedPlugin {
public:
    // Throws std::runtime_error when the instance cannot be made or started.
    // eventEvery above 0: every block of block frames carries a value event
    // of parameter 0 every eventEvery frames, the ramp BenchedEffect::run
    // sends a VST 2.x effect (0.3 to 0.7 in 64 steps, again and again).
    ClapBenchedPlugin(const ClapLibrary& library, bool oversampled, float sampleRate, int block, int eventEvery);
    ClapBenchedPlugin(const ClapBenchedPlugin&) = delete;
    ClapBenchedPlugin& operator=(const ClapBenchedPlugin&) = delete;

    // frames frames from feed in process calls of block frames each.
    void run(ChannelBuffers& buffers, Feed& feed, long frames);

private:
    static constexpr int kRampSteps = 64;

    ClapHost host;
    ClapInstance instance;
    int block;
    // The event list of each block of a cycle of kRampSteps blocks, after
    // which the ramp is where it started.
    std::vector<InputEventList> blockEvents;
    std::size_t nextBlock = 0;
};

} // namespace morvanta
