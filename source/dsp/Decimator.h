// One output sample per four sub-samples, taken from a ThreePole after the
// fourth of them. ChannelProcessor's loops (LaneKernel.h) step this state
// beside the core.
#pragma once

#include "Lowpass.h"

namespace morvanta {

struct Decimator {
    // Zeroes the state if any of it is not finite, and otherwise leaves it.
    void clearIfNotFinite() noexcept
    {
        if (!filter.finite())
            filter.reset();
    }

    ThreePole filter{0.5f};
};

} // namespace morvanta
