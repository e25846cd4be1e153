/*
 * Lays all output channels and one shared silent input into a single allocation, each starting on
 * a 64-byte boundary, and hands out arrays of pointers into it. The constructor points every input
 * at the silent channel; feed then redirects the first two to the caller's material, which must
 * outlive the processing call. The offset arrays are separate, so asking for a later part of a
 * block leaves the base pointers alone.
 */
#include "ChannelBuffers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace morvanta {

namespace {

constexpr std::size_t kLine = 64;
constexpr std::size_t kFloatsPerLine = kLine / sizeof(float);

// With 16 floats to a line, 100 becomes 112, while 16 stays 16.
std::size_t roundUpToLine(std::size_t floats)
{
    return (floats + kFloatsPerLine - 1) / kFloatsPerLine * kFloatsPerLine;
}

} // namespace

ChannelBuffers::ChannelBuffers(int numInputs, int numOutputs, int maxFrames) : capacity(maxFrames)
{
    const std::size_t stride = roundUpToLine(static_cast<std::size_t>(maxFrames));
    const auto outs = static_cast<std::size_t>(numOutputs);
    // One more channel for the silent input, one more line for the
    // alignment, and one after the last channel so that no other allocation
    // shares its line.
    storage.assign((outs + 1) * stride + 2 * kFloatsPerLine, 0.0f);
    const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
    // Skips to the next line boundary: an address 16 bytes past one gives 48 bytes, or 12 floats.
    // The outer remainder turns a full 64 into 0 when the storage is aligned already.
    float* first = storage.data() + (kLine - address % kLine) % kLine / sizeof(float);
    outputPointers.resize(outs);
    for (std::size_t c = 0; c < outs; ++c)
        outputPointers[c] = first + c * stride;
    inputPointers.assign(static_cast<std::size_t>(numInputs), first + outs * stride);
    // Sized once here, so that inputsFrom and outputsFrom allocate nothing between processing
    // calls.
    offsetInputs.resize(inputPointers.size());
    offsetOutputs.resize(outputPointers.size());
}

float** ChannelBuffers::inputsFrom(int offset)
{
    // Overwrites the array returned by the previous call, so only the latest offset is valid.
    for (std::size_t c = 0; c < inputPointers.size(); ++c)
        offsetInputs[c] = inputPointers[c] + offset;
    return offsetInputs.data();
}

float** ChannelBuffers::outputsFrom(int offset)
{
    for (std::size_t c = 0; c < outputPointers.size(); ++c)
        offsetOutputs[c] = outputPointers[c] + offset;
    return offsetOutputs.data();
}

// An effect with one input gets left only, and one with none ignores both.
void ChannelBuffers::feed(const float* left, const float* right)
{
    // The interface takes float** and promises nothing about const.
    if (!inputPointers.empty())
        inputPointers[0] = const_cast<float*>(left);
    if (inputPointers.size() > 1)
        inputPointers[1] = const_cast<float*>(right);
}

OutputKind ChannelBuffers::outputKind(int frames) const
{
    float largest = 0.0f;
    for (const float* channel : outputPointers)
        for (int i = 0; i < frames; ++i)
            largest = std::max(largest, std::fabs(channel[i]));
    if (largest == 0.0f)
        return OutputKind::zero;
    // FLT_MIN is the smallest normal float, so a block peaking at 1e-39 counts as subnormal, while
    // one normal sample makes the whole block normal.
    return largest < FLT_MIN ? OutputKind::subnormal : OutputKind::normal;
}

} // namespace morvanta
