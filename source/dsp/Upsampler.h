// Four sub-samples per input sample: linear steps from the previous value
// toward the new one, smoothed by a TwoPole. ChannelProcessor's loops
// (LaneKernel.h) step this state sub-sample by sub-sample beside the core;
// upsample() is the same computation over a block on its own.
#pragma once

#include "Lowpass.h"

#include <cmath>

struct Upsampler {
    static constexpr int kFactor = 4;

    // Writes 4n sub-samples to output from n samples of input.
    void upsample(float* output, const float* input, int n) noexcept
    {
        for (int i = 0; i < n; ++i) {
            const float step =
                static_cast<float>((static_cast<double>(input[i]) - static_cast<double>(previous)) / kFactor);
            for (int k = 0; k < kFactor; ++k) {
                *output++ = filter.tick(previous);
                previous = static_cast<float>(static_cast<double>(previous) + static_cast<double>(step));
            }
        }
    }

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
