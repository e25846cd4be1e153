// One output sample per four sub-samples, taken from a ThreePole after the
// fourth of them. ChannelProcessor's loops (LaneKernel.h) step this state
// beside the core; decimate() is the same computation over a block on its
// own.
#pragma once

#include "Lowpass.h"

struct Decimator {
    static constexpr int kFactor = 4;

    // Reads 4n sub-samples of input; replacing stores n samples to output,
    // otherwise adds them.
    void decimate(float* output, const float* input, int n, bool replacing) noexcept
    {
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < kFactor - 1; ++k)
                filter.tick(*input++);
            const float y = filter.tick(*input++);
            output[j] = replacing ? y : static_cast<float>(static_cast<double>(output[j]) + static_cast<double>(y));
        }
    }

    // Zeroes the state if any of it is not finite, and otherwise leaves it.
    void clearIfNotFinite() noexcept
    {
        if (!filter.finite())
            filter.reset();
    }

    ThreePole filter{0.5f};
};
