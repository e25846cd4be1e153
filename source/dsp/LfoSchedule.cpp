/*
 * Computes a batch of LFO phases and weights ahead, for follows() to match bit for bit.
 */
#include "LfoSchedule.h"

#include "FloatingPointMode.h"

#include <cmath>

namespace morvanta {

void LfoSchedule::fill(float phase, float increment, float depth, float offset) noexcept
{
    const X87StatusGuard status;
    key = {increment, depth, offset};
    start = phase;
    for (int i = 0; i < kLength; ++i) {
        // Rounded to float at every step, because follows() compares the caller's float phase with
        // these stored values.
        phase = static_cast<float>(static_cast<double>(phase) + static_cast<double>(increment));
        const float k = static_cast<float>(std::cos(static_cast<double>(phase)));
        phases[i] = phase;
        weights[i] = offset + depth * k;
    }
    next = 0;
    filled = kLength;
}

} // namespace morvanta
