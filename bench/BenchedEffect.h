// One effect created through a library's entry point and driven only through
// its AEffect record, as a host drives it: effOpen, the sample rate, the
// block size, effMainsChanged 1, parameters, then processReplacing with two
// input and two output channels; effMainsChanged 0 and effClose at the end.
// It allocates nothing of its own, so that what is allocated while it is
// created and started is the effect's.
#pragma once

#include "BenchSignals.h"
#include "ChannelBuffers.h"

#include "vst2/HostedEffect.h"

#include <string>

namespace morvanta {

// The two processing paths of Morvanta: parameter 5 below or above one half.
enum class Path { direct, oversampled };

class BenchedEffect {
public:
    static constexpr int kOversampleParameter = 5;

    // Calls the entry point and effOpen. Throws vst2::PluginError when the
    // entry point returns null or a record without the VST magic, and
    // std::runtime_error when the effect has no outputs or no process
    // function.
    explicit BenchedEffect(const vst2::PluginLibrary& library);
    // effMainsChanged 0 when started, then effClose.
    ~BenchedEffect();
    BenchedEffect(const BenchedEffect&) = delete;
    BenchedEffect& operator=(const BenchedEffect&) = delete;

    int numInputs() const { return effect->numInputs; }
    int numOutputs() const { return effect->numOutputs; }
    // Product, vendor, unique ID and channels as the effect reports them.
    std::string identity() const;
    // Morvanta: the unique ID MRVN and parameter 5 named "Oversample".
    bool isMorvanta() const { return morvanta; }

    // Sets parameter 5 to 0 or 1 on Morvanta; any other effect runs on its
    // defaults and only has the direct path. False when the path is not
    // there.
    bool selectPath(Path path);
    void setParameter(int index, float value) const { effect.setParameter(index, value); }

    // Sample rate, block size, effMainsChanged 1.
    void start(float sampleRate, int blockSize);

    // One processing call over frames frames (at most the block size given
    // to start and the buffers' capacity) of two input channels:
    // processReplacing, or for an effect without it process into outputs
    // cleared first.
    void process(ChannelBuffers& buffers, const float* left, const float* right, int frames);

    // frames frames from feed in blocks of block frames, a whole number of
    // them. With changeEvery above 0 a host automates parameter 0 as it
    // would send a smooth ramp to a VST 2.x effect: each block is processed
    // in calls of changeEvery frames, each after a setParameter with the
    // ramp's next value.
    void run(ChannelBuffers& buffers, Feed& feed, long frames, int block, int changeEvery = 0);

private:
    vst2::HostedEffect effect;
    bool morvanta = false;
    bool canReplace = false;
    bool started = false;
    int rampStep = 0;
};

} // namespace morvanta
