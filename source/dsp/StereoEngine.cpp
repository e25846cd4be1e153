#include "StereoEngine.h"

#include "FloatingPointMode.h"
#include "ProcessStereo.h"

#include <algorithm>
#include <cmath>

bool StereoEngine::setSampleRate(float newRate) noexcept
{
    if (!takesSampleRate(newRate))
        return false;
    rate.store(newRate, std::memory_order_relaxed);
    return true;
}

void StereoEngine::reset() noexcept
{
    left.reset();
    right.reset();
}

void StereoEngine::processPiece(bool replacing, const float* const inputs[2], float* const outputs[2], int start,
                                int count) noexcept
{
    const float* const in[2] = {inputs[0] ? inputs[0] + start : nullptr, inputs[1] ? inputs[1] + start : nullptr};
    float* const out[2] = {outputs[0] ? outputs[0] + start : nullptr, outputs[1] ? outputs[1] + start : nullptr};
    processStereo(left, right, replacing, in, out, count, record, sampleRate());
}

void StereoEngine::process(bool replacing, const float* const inputs[2], float* const outputs[2], int count,
                           std::span<const ParameterChange> changes) noexcept
{
    const ScopedFloatingPointMode mode;
    if (changes.empty()) {
        processStereo(left, right, replacing, inputs, outputs, count, record, sampleRate());
        return;
    }
    const int end = std::max(count, 0);
    int done = 0;
    for (const ParameterChange& change : changes) {
        const int at = std::clamp(change.offset, done, end);
        if (at > done) {
            processPiece(replacing, inputs, outputs, done, at - done);
            done = at;
        }
        setParameter(change.index, change.value);
    }
    if (end > done)
        processPiece(replacing, inputs, outputs, done, end - done);
}
