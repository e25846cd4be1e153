// Four sub-samples per input sample: linear steps from the previous value
// toward the new one, smoothed by a TwoPole. ChannelProcessor's loops
// (LaneKernel.h) step this state sub-sample by sub-sample beside the core.
#pragma once

#include "Lowpass.h"

#include <cmath>

namespace morvanta {

struct Upsampler {
    // Zeroes the state if any of it is not finite, and otherwise leaves it.
    void clearIfNotFinite() noexcept
    {
        if (!std::isfinite(previous) || !filter.finite()) {
            previous = 0.0f;
            filter.reset();
        }
    }

    float previous = 0.0f;
    TwoPole filter{0.4f};
};

} // namespace morvanta
