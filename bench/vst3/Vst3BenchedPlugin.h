// One instance of the VST3 module driven as a VST3 host drives it for the
// bench: made through the module's factory, initialized with a host
// context, set up at the bench's rate and block, active and processing, then
// process calls over two channels of 32-bit audio, with points of parameter
// 0 in the parameter changes where a row asks for them. Everything a timed
// call uses is made beforehand.
#pragma once

#include "BenchSignals.h"
#include "ChannelBuffers.h"

#include "HostContext.h"
#include "ParameterChanges.h"
#include "ProcessCall.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <deque>

namespace morvanta {

class Vst3BenchedPlugin {
public:
    // Throws std::runtime_error when the instance cannot be made or started.
    // pointEvery above 0: every block of block frames carries a point of
    // parameter 0 every pointEvery frames, the ramp BenchedEffect::run sends
    // a VST 2.x effect (0.3 to 0.7 in 64 steps, again and again).
    Vst3BenchedPlugin(const Vst3Module& module, bool oversampled, float sampleRate, int block, int pointEvery);
    ~Vst3BenchedPlugin();
    Vst3BenchedPlugin(const Vst3BenchedPlugin&) = delete;
    Vst3BenchedPlugin& operator=(const Vst3BenchedPlugin&) = delete;

    // frames frames from feed in process calls of block frames each.
    void run(ChannelBuffers& buffers, Feed& feed, long frames);

private:
    static constexpr int kRampSteps = 64;

    HostApplication host;
    ComponentHandler handler;
    Vst3Instance instance;
    ProcessCall call;
    int block;
    // The changes of each block of a cycle of kRampSteps blocks, after which
    // the ramp is where it started; empty without points.
    std::deque<ParameterChanges> blockChanges;
    std::size_t nextBlock = 0;
};

} // namespace morvanta
