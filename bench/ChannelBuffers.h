// The host's side of processing calls for one effect: the arrays of channel
// pointers the effect is handed and the output channels it writes. Each
// output channel, and the silent input that channels beyond the two the
// bench feeds get, starts on its own cache line, so that effects run on
// different threads share no line written through their buffers.
#pragma once

#include <cstddef>
#include <vector>

namespace morvanta {

// What the largest magnitude among a block's output samples was.
enum class OutputKind { normal, subnormal, zero };

class ChannelBuffers {
public:
    ChannelBuffers(int numInputs, int numOutputs, int maxFrames);
    ChannelBuffers(const ChannelBuffers&) = delete;
    ChannelBuffers& operator=(const ChannelBuffers&) = delete;

    int maxFrames() const { return capacity; }
    int numOutputs() const { return static_cast<int>(outputPointers.size()); }

    // Points the first two inputs at left and right for the next call.
    void feed(const float* left, const float* right);

    float** inputs() { return inputPointers.data(); }
    float** outputs() { return outputPointers.data(); }
    // The inputs and the outputs from frame offset on, for a call that
    // processes a later part of the block.
    float** inputsFrom(int offset);
    float** outputsFrom(int offset);
    const float* output(int channel) const { return outputPointers[static_cast<std::size_t>(channel)]; }

    // Classifies the first frames samples of every output channel.
    OutputKind outputKind(int frames) const;

private:
    int capacity;
    std::vector<float> storage;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    std::vector<float*> offsetInputs;
    std::vector<float*> offsetOutputs;
};

} // namespace morvanta
