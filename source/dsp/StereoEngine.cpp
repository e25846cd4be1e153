#include "StereoEngine.h"

#include "FloatingPointMode.h"
#include "ProcessStereo.h"

#include <algorithm>
#include <cmath>

namespace morvanta {

bool StereoEngine::setSampleRate(float newRate) noexcept
{
    if (!takesSampleRate(newRate))
        return false;
    rate.store(newRate, std::memory_order_relaxed);
    return true;
}

void StereoEngine::reset() noexcept
{
    // Handing the state from the lanes to the processors rounds to float,
    // which must not flush subnormal states in a host's mode.
    const ScopedFloatingPointMode mode;
    channels.reset();
}

void StereoEngine::process(bool replacing, const float* const inputs[2], float* const outputs[2], int count,
                           std::span<const ParameterChange> changes, bool continuesCall) noexcept
{
    const ScopedFloatingPointMode mode;
    if (!continuesCall)
        callFrames = 0;
    processStereo(channels, replacing, inputs, outputs, count, changes, record, sampleRate(), callFrames);
}

void StereoEngine::process(const double* const inputs[2], double* const outputs[2], int count,
                           std::span<const ParameterChange> changes) noexcept
{
    // The roundings to float, too, happen in the engine's mode.
    const ScopedFloatingPointMode mode;
    const int end = std::max(count, 0);
    std::size_t next = 0; // the first change not handed on yet
    int last = 0;         // the frame of the change handed on last
    int start = 0;
    bool continuesCall = false;
    do {
        int frames = std::min(end - start, kConversionFrames);
        const bool lastPiece = start + frames == end;
        // The piece's changes at offsets from its start (the last piece takes
        // those after the block too); a full batch ends the piece at the
        // next change, where the call ends anyway.
        ParameterChange batch[kConversionChanges];
        int size = 0;
        for (; next < changes.size(); ++next) {
            const int at = std::clamp(changes[next].offset, last, end);
            if (at >= start + frames && !lastPiece)
                break;
            if (size == kConversionChanges) {
                frames = at - start;
                break;
            }
            batch[size++] = {at - start, changes[next].index, changes[next].value};
            last = at;
        }
        processConverted(inputs, outputs, start, frames, {batch, static_cast<std::size_t>(size)}, continuesCall);
        start += frames;
        continuesCall = true;
    } while (start < end || next < changes.size());
}

void StereoEngine::processConverted(const double* const inputs[2], double* const outputs[2], int start, int count,
                                    std::span<const ParameterChange> changes, bool continuesCall) noexcept
{
    float* buffers[2] = {};
    for (int c = 0; c < 2; ++c) {
        if (!inputs[c] || !outputs[c])
            continue;
        buffers[c] = conversion[c];
        for (int i = 0; i < count; ++i)
            buffers[c][i] = static_cast<float>(inputs[c][start + i]);
    }
    const float* const in[2] = {buffers[0], buffers[1]};
    process(true, in, buffers, count, changes, continuesCall);
    for (int c = 0; c < 2; ++c) {
        if (buffers[c])
            for (int i = 0; i < count; ++i)
                outputs[c][start + i] = static_cast<double>(buffers[c][i]);
    }
}

} // namespace morvanta
